// SPDX-License-Identifier: MIT
// PC keyboard tables: the scan code and character the BIOS reports for each
// key, plain and with Shift, Ctrl and Alt, and the feed's key names.
#include "machine/keys.h"

#include <cctype>
#include <cstring>

#include "machine/scan_codes.h"

namespace pav {

namespace {

// Scan codes of the US layout, by character (plain and shifted rows).
struct CharRow {
  const char* plain;
  const char* shifted;
  // Scan codes run on without gaps along a row, so a character's position in either string is its
  // offset from this one: 'e' and 'E' both stand at 2 in their strings and give kScanUpperRow + 2.
  // The two strings must therefore stay aligned, character for character.
  uint8_t firstScan;
};
constexpr CharRow kCharRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", kScanDigitRow},
    {"qwertyuiop[]", "QWERTYUIOP{}", kScanUpperRow},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", kScanMiddleRow},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", kScanLowerRow},
};

// A named key: plain scan/char, then the scan codes with Shift, Ctrl, Alt
// (character 0 for those unless the key types one).  The keypad's keys are
// those of Num Lock off: Shift turns them into their digits, as on the PC.
struct NamedKey {
  const char* name;
  uint8_t scan, ch;
  uint8_t shiftScan, shiftCh;
  uint8_t ctrlScan, ctrlCh;
  // There is no character beside it: NamedWithMods reports 0 for every named key with Alt.
  uint8_t altScan;
};
// F1 to F10 have no rows because NamedWithMods computes their codes; F11 and F12 lie outside those
// runs and need rows of their own.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", kScanEnter, 0x0D, kScanEnter, 0x0D, kScanEnter, 0x0A, kScanAltEnter},
    {"Escape", kScanEscape, 0x1B, kScanEscape, 0x1B, kScanEscape, 0x1B, kScanEscape},
    {"Tab", kScanTab, 0x09, kScanTab, 0x00, kScanCtrlTab, 0x00, kScanAltTab},
    {"BTab", kScanTab, 0x00, kScanTab, 0x00, kScanCtrlTab, 0x00, kScanAltTab},
    {"BSpace", kScanBackspace, 0x08, kScanBackspace, 0x08, kScanBackspace, 0x7F, kScanBackspace},
    {"Space", kScanSpace, 0x20, kScanSpace, 0x20, kScanSpace, 0x20, kScanSpace},
    {"Up", kScanUp, 0, kScanUp, 0, kScanCtrlUp, 0, kScanAltUp},
    {"Down", kScanDown, 0, kScanDown, 0, kScanCtrlDown, 0, kScanAltDown},
    {"Left", kScanLeft, 0, kScanLeft, 0, kScanCtrlLeft, 0, kScanAltLeft},
    {"Right", kScanRight, 0, kScanRight, 0, kScanCtrlRight, 0, kScanAltRight},
    {"Home", kScanHome, 0, kScanHome, 0, kScanCtrlHome, 0, kScanAltHome},
    {"End", kScanEnd, 0, kScanEnd, 0, kScanCtrlEnd, 0, kScanAltEnd},
    {"PPage", kScanPgUp, 0, kScanPgUp, 0, kScanCtrlPgUp, 0, kScanAltPgUp},
    {"NPage", kScanPgDn, 0, kScanPgDn, 0, kScanCtrlPgDn, 0, kScanAltPgDn},
    {"IC", kScanIns, 0, kScanIns, 0, kScanCtrlIns, 0, kScanAltIns},
    {"DC", kScanDel, 0, kScanDel, 0, kScanCtrlDel, 0, kScanAltDel},
    {"KP7", kScanHome, 0, kScanHome, '7', kScanCtrlHome, 0, kScanAltHome},
    {"KP8", kScanUp, 0, kScanUp, '8', kScanCtrlUp, 0, kScanAltUp},
    {"KP9", kScanPgUp, 0, kScanPgUp, '9', kScanCtrlPgUp, 0, kScanAltPgUp},
    {"KP4", kScanLeft, 0, kScanLeft, '4', kScanCtrlLeft, 0, kScanAltLeft},
    {"KP5", kScanCentre, 0, kScanCentre, '5', kScanCtrlCentre, 0, kScanCentre},
    {"KP6", kScanRight, 0, kScanRight, '6', kScanCtrlRight, 0, kScanAltRight},
    {"KP1", kScanEnd, 0, kScanEnd, '1', kScanCtrlEnd, 0, kScanAltEnd},
    {"KP2", kScanDown, 0, kScanDown, '2', kScanCtrlDown, 0, kScanAltDown},
    {"KP3", kScanPgDn, 0, kScanPgDn, '3', kScanCtrlPgDn, 0, kScanAltPgDn},
    {"KP0", kScanIns, 0, kScanIns, '0', kScanCtrlIns, 0, kScanAltIns},
    {"KP.", kScanDel, 0, kScanDel, '.', kScanCtrlDel, 0, kScanAltDel},
    {"F11", kScanF11, 0, kScanShiftF11, 0, kScanCtrlF11, 0, kScanAltF11},
    {"F12", kScanF12, 0, kScanShiftF12, 0, kScanCtrlF12, 0, kScanAltF12},
};

// The length limit keeps n to two digits, so a long run of digits can't overflow it. F11 and F12
// give false here and are then found in kNamedKeys. n may have been changed even when the result
// is false.
bool FunctionKey(const std::string& name, int& n) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return false;  // F1..F10
  n = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    // The cast matters for bytes above 7Fh: isdigit is undefined for a negative char.
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    n = n * 10 + (name[i] - '0');
  }
  return n >= 1 && n <= 10;
}

// Sets valid, which a default PcKey leaves false; a key that may be used is built here.
PcKey Make(uint8_t scan, uint8_t ch, bool shift) {
  PcKey k;
  k.scan = scan;
  k.ch = ch;
  k.shift = shift;
  k.valid = true;
  return k;
}

// With several modifiers Alt wins over Ctrl and Ctrl over Shift, as on the PC, but the shift flag
// is still passed on in the result.
PcKey NamedWithMods(const std::string& name, bool ctrl, bool alt, bool shift) {
  int f = 0;
  if (FunctionKey(name, f)) {
    // Each group of ten codes is consecutive, so C-F9 becomes kScanCtrlF1 + 8.
    uint8_t base = alt ? kScanAltF1 : ctrl ? kScanCtrlF1 : shift ? kScanShiftF1 : kScanF1;
    return Make(uint8_t(base + f - 1), 0, shift);
  }
  for (const NamedKey& k : kNamedKeys) {
    if (name != k.name) continue;
    if (alt) return Make(k.altScan, 0, shift);
    if (ctrl) return Make(k.ctrlScan, k.ctrlCh, shift);
    // BTab is Shift+Tab under a name of its own, so it reports Shift even without an S- prefix.
    bool shifted = shift || std::strcmp(k.name, "BTab") == 0;
    if (shifted) return Make(k.shiftScan, k.shiftCh, true);
    return Make(k.scan, k.ch, false);
  }
  return PcKey{};
}

PcKey CharWithMods(uint8_t c, bool ctrl, bool alt, bool shift) {
  PcKey base = KeyForChar(c);
  // S-a becomes the key for 'A'. Other characters keep their own key and only gain the shift flag
  // at the end.
  if (shift && std::islower(c)) base = KeyForChar(uint8_t(std::toupper(c)));
  if (alt) {
    // Alt with the top row has scan codes of its own: '3' gives kScanAlt1 + 2. The '0' is handled
    // apart because it precedes '1' as a character but follows '9' on the keyboard.
    if (c >= '1' && c <= '9') return Make(uint8_t(kScanAlt1 + c - '1'), 0, shift);
    if (c == '0') return Make(kScanAlt0, 0, shift);
    if (c == '-') return Make(kScanAltMinus, 0, shift);
    if (c == '=') return Make(kScanAltEquals, 0, shift);
    return Make(base.scan, 0, shift);
  }
  // Keeping the low five bits turns a letter into its control character: 'C' is 43h, which gives
  // 03h. Upper and lower case give the same result.
  if (ctrl && std::isalpha(c)) return Make(base.scan, uint8_t(std::toupper(c) & 0x1F), shift);
  if (shift) base.shift = true;
  return base;
}

}  // namespace

PcKey KeyForChar(uint8_t ch) {
  if (ch == ' ') return Make(kScanSpace, ' ', false);
  if (ch == '\r') return Make(kScanEnter, 0x0D, false);
  if (ch == '\t') return Make(kScanTab, 0x09, false);
  if (ch == 0x1B) return Make(kScanEscape, 0x1B, false);
  if (ch == 0x08) return Make(kScanBackspace, 0x08, false);
  for (const CharRow& row : kCharRows) {
    // strchr also finds the terminating NUL, so without the test of ch character 0 would get the
    // scan code just past the row.
    if (const char* p = std::strchr(row.plain, ch); p && ch) {
      return Make(uint8_t(row.firstScan + (p - row.plain)), ch, false);
    }
    if (const char* p = std::strchr(row.shifted, ch); p && ch) {
      return Make(uint8_t(row.firstScan + (p - row.shifted)), ch, true);
    }
  }
  // A control character takes the scan code of its letter: 03h looks up 'c'. The inner call finds
  // the letter in a row, so it goes no deeper.
  if (ch >= 1 && ch <= 26) return Make(KeyForChar(uint8_t('a' + ch - 1)).scan, ch, false);
  return Make(0, ch, false);  // typed with Alt and the keypad
}

PcKey KeyFromName(const std::string& text) {
  std::string name = text;
  bool ctrl = false, alt = false, shift = false;
  // Prefixes may come in any order. Requiring more than two characters leaves something after the
  // prefix: "C--" is Ctrl with '-', while "C-" is not split.
  while (name.size() > 2 && name[1] == '-' && std::strchr("CMS", name[0])) {
    if (name[0] == 'C') ctrl = true;
    if (name[0] == 'M') alt = true;
    if (name[0] == 'S') shift = true;
    name = name.substr(2);
  }
  if (name.size() == 1 && (ctrl || alt || shift)) {
    return CharWithMods(uint8_t(name[0]), ctrl, alt, shift);
  }
  return NamedWithMods(name, ctrl, alt, shift);
}

}  // namespace pav
