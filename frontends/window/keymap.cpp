// SDL scancodes to PC keys.
#include "frontends/window/keymap.h"

#include "frontends/cp437.h"

namespace pav::window {

namespace {

// Keys that never type text, by their feed names.
struct NamedScancode {
  SDL_Scancode code;
  const char* name;
};
// F11 is not listed because ActionForKeyDown takes it for full screen before it searches this
// table.
constexpr NamedScancode kNamed[] = {
    {SDL_SCANCODE_RETURN, "Enter"},    {SDL_SCANCODE_KP_ENTER, "Enter"},
    {SDL_SCANCODE_ESCAPE, "Escape"},   {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_BACKSPACE, "BSpace"}, {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_DOWN, "Down"},       {SDL_SCANCODE_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, "Right"},     {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_END, "End"},         {SDL_SCANCODE_PAGEUP, "PPage"},
    {SDL_SCANCODE_PAGEDOWN, "NPage"},  {SDL_SCANCODE_INSERT, "IC"},
    {SDL_SCANCODE_DELETE, "DC"},       {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},           {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},           {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},           {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},           {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},         {SDL_SCANCODE_F12, "F12"},
};

// The keypad's digit keys: the digit, and the name of the key they are
// with Num Lock off.
struct KeypadKey {
  SDL_Scancode code;
  int digit;  // -1 for the point
  const char* name;
};
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, 0, "KP0"}, {SDL_SCANCODE_KP_1, 1, "KP1"}, {SDL_SCANCODE_KP_2, 2, "KP2"},
    {SDL_SCANCODE_KP_3, 3, "KP3"}, {SDL_SCANCODE_KP_4, 4, "KP4"}, {SDL_SCANCODE_KP_5, 5, "KP5"},
    {SDL_SCANCODE_KP_6, 6, "KP6"}, {SDL_SCANCODE_KP_7, 7, "KP7"}, {SDL_SCANCODE_KP_8, 8, "KP8"},
    {SDL_SCANCODE_KP_9, 9, "KP9"}, {SDL_SCANCODE_KP_PERIOD, -1, "KP."},
};

// The keypad's operators: their scan codes (they type their character).
struct KeypadOperator {
  SDL_Scancode code;
  uint8_t scan;
};
constexpr KeypadOperator kOperators[] = {
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_DIVIDE, 0x35},
};

// The character a key types on a US keyboard without Shift, or 0.
char UsCharOf(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return char('a' + (code - SDL_SCANCODE_A));
  // SDL's scancodes run from 1 to 9 with 0 after them, so 0 needs its own case below.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return char('1' + (code - SDL_SCANCODE_1));
  switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    case SDL_SCANCODE_NONUSBACKSLASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    case SDL_SCANCODE_SPACE: return ' ';
    default: return 0;
  }
}

// The prefixes come in a fixed order: Ctrl and Shift with Left give "C-S-Left".
std::string Prefixes(uint16_t mod) {
  std::string p;
  if (CtrlHeld(mod)) p += "C-";
  if (AltHeld(mod)) p += "M-";
  if (mod & KMOD_SHIFT) p += "S-";
  return p;
}

// A combination KeyFromName has no key for comes back as the default action, so callers need not
// check it.
KeyAction Typed(PcKey key) {
  KeyAction a;
  if (!key.valid) return a;
  a.kind = KeyAction::Key;
  a.key = key;
  return a;
}

// Only the scan code is known at key down; the character comes with the text, which KeysForText
// joins to this scan code.
KeyAction AwaitText(uint8_t scan) {
  KeyAction a;
  a.kind = KeyAction::Text;
  a.scan = scan;
  return a;
}

KeyAction KeypadAction(const KeypadKey& k, uint16_t mod) {
  // Tested before Num Lock, so Alt with a digit counts as a typed code in either state. The point
  // has digit -1 and goes on as an ordinary key.
  if (AltHeld(mod) && !CtrlHeld(mod) && k.digit >= 0) {
    KeyAction a;
    a.kind = KeyAction::KeypadDigit;
    a.digit = k.digit;
    return a;
  }
  // Shift turns Num Lock around, as on the PC.
  bool digits = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
  PcKey nav = KeyFromName(k.name);
  // The digit keeps the scan code of the navigation key, since both are the same physical key.
  if (digits && !CtrlHeld(mod) && !AltHeld(mod)) return AwaitText(nav.scan);
  // Shift has already done its work in choosing digits or navigation, so it is left out of the
  // name: with Num Lock on, Shift and keypad 4 give "KP4", not "S-KP4".
  std::string prefixes = Prefixes(mod & ~KMOD_SHIFT);
  return Typed(KeyFromName(prefixes + k.name));
}

}  // namespace

bool CtrlHeld(uint16_t mod) { return (mod & KMOD_CTRL) != 0; }

// Right Alt does not count while KMOD_MODE (AltGr) is set, so characters typed with AltGr still
// arrive as text instead of becoming Alt combinations.
bool AltHeld(uint16_t mod) {
  return (mod & KMOD_LALT) || ((mod & KMOD_RALT) && !(mod & KMOD_MODE));
}

// The full screen test must come first: Enter is also in kNamed, and Alt+Enter would otherwise
// reach the program as a key.
KeyAction ActionForKeyDown(SDL_Scancode code, uint16_t mod) {
  if (code == SDL_SCANCODE_F11 ||
      (AltHeld(mod) && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))) {
    KeyAction a;
    a.kind = KeyAction::ToggleFullScreen;
    return a;
  }
  for (const NamedScancode& n : kNamed) {
    if (n.code == code) return Typed(KeyFromName(Prefixes(mod) + n.name));
  }
  for (const KeypadKey& k : kKeypad) {
    if (k.code == code) return KeypadAction(k, mod);
  }
  for (const KeypadOperator& o : kOperators) {
    if (o.code != code) continue;
    // Ctrl wins over Alt here: with both held, an operator gives no action.
    if (CtrlHeld(mod)) return KeyAction{};
    if (AltHeld(mod)) return Typed(PcKey{o.scan, 0, false, true});
    return AwaitText(o.scan);
  }
  char us = UsCharOf(code);
  if (us == 0) return KeyAction{};
  if (CtrlHeld(mod) || AltHeld(mod)) {
    // Combinations go by the key's place on a US keyboard, whatever layout the user has.
    return Typed(KeyFromName(Prefixes(mod) + std::string(1, us)));
  }
  // The US character serves only to find the scan code; what is typed comes from the text.
  return AwaitText(KeyForChar(uint8_t(us)).scan);
}

std::vector<PcKey> KeysForText(const std::string& utf8, uint8_t scan) {
  std::vector<PcKey> keys;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = uint8_t(utf8[i]);
    // The lead byte tells how many bytes follow; 0x80 to 0xBF can't start a character and gives
    // -1.
    int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    // Keys decoded before the bad byte are still returned.
    if (extra < 0 || i + size_t(extra) >= utf8.size()) break;  // not UTF-8, or cut short
    // The mask keeps the lead byte's payload: for C3 A9, 0xC3 & 0x1F is 3, and the loop makes 3 <<
    // 6 | 0x29 = 0xE9.
    char32_t u = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) u = (u << 6) | (uint8_t(utf8[i + size_t(k)]) & 0x3F);
    i += size_t(extra) + 1;
    uint8_t ch = 0;
    // A character code page 437 lacks is dropped and the rest of the text goes on.
    if (!UnicodeToCp437(u, ch)) continue;
    PcKey key = KeyForChar(ch);
    // Only the first key kept takes the pressed key's scan code; later ones keep those of
    // KeyForChar. A scan of 0 changes nothing.
    if (keys.empty() && scan != 0) key.scan = scan;
    keys.push_back(key);
  }
  return keys;
}

uint8_t ShiftFlagsFor(uint16_t mod, uint8_t flags) {
  // The bits set below are cleared first so released keys don't linger; all other bits of flags
  // pass through.
  uint8_t f = flags & uint8_t(~(kShiftLeft | kShiftRight | kCtrl | kAlt | 0x20 | 0x40));
  if (mod & KMOD_LSHIFT) f |= kShiftLeft;
  if (mod & KMOD_RSHIFT) f |= kShiftRight;
  if (CtrlHeld(mod)) f |= kCtrl;
  if (AltHeld(mod)) f |= kAlt;
  if (mod & KMOD_NUM) f |= 0x20;
  if (mod & KMOD_CAPS) f |= 0x40;
  return f;
}

}  // namespace pav::window
