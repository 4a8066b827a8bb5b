// SPDX-License-Identifier: MIT
// Physical keys to PC keys.
#include "frontends/keyboard.h"

#include "frontends/cp437.h"
#include "machine/machine.h"
#include "machine/scan_codes.h"

namespace pav {

namespace {

// Keys that never type text, by their feed names.
struct NamedUsage {
  uint16_t usage;
  const char* name;
};
// Both Enter keys share one name, so the program can't tell them apart. F11 has no row because
// ActionForKeyDown takes it for full screen before this table is searched.
constexpr NamedUsage kNamed[] = {
    {kUsageEnter, "Enter"},
    {kUsageKpEnter, "Enter"},
    {kUsageEscape, "Escape"},
    {kUsageTab, "Tab"},
    {kUsageBackspace, "BSpace"},
    {kUsageUp, "Up"},
    {kUsageDown, "Down"},
    {kUsageLeft, "Left"},
    {kUsageRight, "Right"},
    {kUsageHome, "Home"},
    {kUsageEnd, "End"},
    {kUsagePageUp, "PPage"},
    {kUsagePageDown, "NPage"},
    {kUsageInsert, "IC"},
    {kUsageDelete, "DC"},
    {kUsageF1, "F1"},
    {kUsageF2, "F2"},
    {kUsageF3, "F3"},
    {kUsageF4, "F4"},
    {kUsageF5, "F5"},
    {kUsageF6, "F6"},
    {kUsageF7, "F7"},
    {kUsageF8, "F8"},
    {kUsageF9, "F9"},
    {kUsageF10, "F10"},
    {kUsageF12, "F12"},
};

// The keypad's digit keys: the digit, and the name of the key they are
// with Num Lock off.
struct KeypadKey {
  uint16_t usage;
  int digit;  // -1 for the point
  const char* name;
};
constexpr KeypadKey kKeypad[] = {
    {kUsageKp0, 0, "KP0"}, {kUsageKp1, 1, "KP1"},       {kUsageKp2, 2, "KP2"},
    {kUsageKp3, 3, "KP3"}, {kUsageKp4, 4, "KP4"},       {kUsageKp5, 5, "KP5"},
    {kUsageKp6, 6, "KP6"}, {kUsageKp7, 7, "KP7"},       {kUsageKp8, 8, "KP8"},
    {kUsageKp9, 9, "KP9"}, {kUsageKpPeriod, -1, "KP."},
};

// The keypad's operators: their scan codes (they type their character).
struct KeypadOperator {
  uint16_t usage;
  uint8_t scan;
};
constexpr KeypadOperator kOperators[] = {
    {kUsageKpPlus, kScanKeypadPlus},
    {kUsageKpMinus, kScanKeypadMinus},
    {kUsageKpMultiply, kScanKeypadStar},
    {kUsageKpDivide, kScanKeypadSlash},
};

// The character a key types on a US keyboard without Shift, or 0.
char UsCharOf(uint16_t usage) {
  // The ranges rely on usages running in order: usage 34 is 30 + 4 and gives '5'. The digit 0
  // comes after 9 in that order, so it has its own case below.
  if (usage >= kUsageA && usage <= kUsageZ) return char('a' + (usage - kUsageA));
  if (usage >= kUsage1 && usage <= kUsage9) return char('1' + (usage - kUsage1));
  switch (usage) {
    case kUsage0:
      return '0';
    case kUsageMinus:
      return '-';
    case kUsageEquals:
      return '=';
    case kUsageLeftBracket:
      return '[';
    case kUsageRightBracket:
      return ']';
    case kUsageBackslash:
      return '\\';
    case kUsageNonUsBackslash:
      return '\\';
    case kUsageSemicolon:
      return ';';
    case kUsageApostrophe:
      return '\'';
    case kUsageGrave:
      return '`';
    case kUsageComma:
      return ',';
    case kUsagePeriod:
      return '.';
    case kUsageSlash:
      return '/';
    case kUsageSpace:
      return ' ';
    default:
      return 0;
  }
}

// Builds the modifier part of a feed name, in the fixed order C-, M-, S-. Left Ctrl with right
// Shift gives "C-S-"; a right Alt serving as AltGr adds nothing.
std::string Prefixes(uint16_t mod) {
  std::string p;
  if (CtrlHeld(mod)) p += "C-";
  if (AltHeld(mod)) p += "M-";
  if (mod & kModShift) p += "S-";
  return p;
}

// A name the key tables don't know comes back as an invalid key and leaves the action at None, so
// the press is ignored.
KeyAction Typed(PcKey key) {
  KeyAction a;
  if (!key.valid) return a;
  a.kind = KeyAction::Key;
  a.key = key;
  return a;
}

KeyAction AwaitText(uint8_t scan) {
  KeyAction a;
  a.kind = KeyAction::Text;
  a.scan = scan;
  return a;
}

KeyAction KeypadAction(const KeypadKey& k, uint16_t mod) {
  // The point has digit -1, so Alt with it falls through and is typed as a prefixed key, as are
  // digits pressed with Ctrl and Alt together.
  if (AltHeld(mod) && !CtrlHeld(mod) && k.digit >= 0) {
    KeyAction a;
    a.kind = KeyAction::KeypadDigit;
    a.digit = k.digit;
    return a;
  }
  // Shift turns Num Lock around, as on the PC.
  bool digits = ((mod & kModNumLock) != 0) != ((mod & kModShift) != 0);
  // Looked up without modifiers, since the text path needs just the physical key's scan code.
  PcKey nav = KeyFromName(k.name);
  if (digits && !CtrlHeld(mod) && !AltHeld(mod)) return AwaitText(nav.scan);
  // Shift is left out because it has already been used to choose between digits and navigation:
  // with Num Lock on, Shift and keypad 7 give plain "KP7".
  std::string prefixes = Prefixes(mod & ~kModShift);
  return Typed(KeyFromName(prefixes + k.name));
}

}  // namespace

bool CtrlHeld(uint16_t mod) { return (mod & kModCtrl) != 0; }

// Left Alt counts in every layout, right Alt only while the AltGr bit is clear: 0x0200 is Alt,
// 0x4200 is not.
bool AltHeld(uint16_t mod) {
  return (mod & kModLeftAlt) || ((mod & kModRightAlt) && !(mod & kModAltGr));
}

KeyAction ActionForKeyDown(uint16_t usage, uint16_t mod) {
  // Tested before the named keys, or Alt+Enter would reach the program as "M-Enter".
  if (usage == kUsageF11 || (AltHeld(mod) && (usage == kUsageEnter || usage == kUsageKpEnter))) {
    KeyAction a;
    a.kind = KeyAction::ToggleFullScreen;
    return a;
  }
  for (const NamedUsage& n : kNamed) {
    if (n.usage == usage) return Typed(KeyFromName(Prefixes(mod) + n.name));
  }
  for (const KeypadKey& k : kKeypad) {
    if (k.usage == usage) return KeypadAction(k, mod);
  }
  for (const KeypadOperator& o : kOperators) {
    if (o.usage != usage) continue;
    // Ctrl is tested first, so Ctrl+Alt with an operator also does nothing.
    if (CtrlHeld(mod)) return KeyAction{};
    if (AltHeld(mod)) return Typed(PcKey{o.scan, 0, false, true});
    return AwaitText(o.scan);
  }
  char us = UsCharOf(usage);
  if (us == 0) return KeyAction{};
  // With AltGr alone neither test holds, so the layout's own character arrives as text.
  if (CtrlHeld(mod) || AltHeld(mod)) {
    return Typed(KeyFromName(Prefixes(mod) + std::string(1, us)));
  }
  return AwaitText(KeyForChar(uint8_t(us)).scan);
}

std::vector<PcKey> KeysForText(const std::string& utf8, uint8_t scan) {
  std::vector<PcKey> keys;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = uint8_t(utf8[i]);
    // The lead byte tells how many bytes follow; a stray continuation byte (0x80 to 0xBF) gives
    // -1.
    int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    // Stops the decoding but keeps the keys found so far.
    if (extra < 0 || i + size_t(extra) >= utf8.size()) break;  // not UTF-8, or cut short
    // The mask keeps the lead byte's payload bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, U+00E9.
    char32_t u = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) u = (u << 6) | (uint8_t(utf8[i + size_t(k)]) & 0x3F);
    i += size_t(extra) + 1;
    uint8_t ch = 0;
    if (!UnicodeToCp437(u, ch)) continue;
    PcKey key = KeyForChar(ch);
    // The pressed key's scan code goes to the first character that has a key, even if unmappable
    // ones came before it.
    if (keys.empty() && scan != 0) key.scan = scan;
    keys.push_back(key);
  }
  return keys;
}

uint8_t ShiftFlagsFor(uint16_t mod, uint8_t flags) {
  // Clears the six modifier bits first, so released keys drop out: 0x60 with just Caps Lock on
  // becomes 0x40.
  uint8_t f = flags & uint8_t(~(kShiftLeft | kShiftRight | kCtrl | kAlt | 0x20 | 0x40));
  if (mod & kModLeftShift) f |= kShiftLeft;
  if (mod & kModRightShift) f |= kShiftRight;
  if (CtrlHeld(mod)) f |= kCtrl;
  if (AltHeld(mod)) f |= kAlt;
  if (mod & kModNumLock) f |= 0x20;
  if (mod & kModCapsLock) f |= 0x40;
  return f;
}

// The digits 3, 0, 0 give 3, 30, then 300 & 0xFF = 44.
int AddAltDigit(int code, int digit) { return ((code < 0 ? 0 : code * 10) + digit) & 0xFF; }

// A typed code of 0 is returned as 0, distinct from -1 for no code.
int AltCodeTyped(int code, uint16_t mods) { return code < 0 || AltHeld(mods) ? -1 : code; }

}  // namespace pav
