// SPDX-License-Identifier: MIT
// PC keyboard tables: the scan code and character the BIOS reports for each
// key, plain and with Shift, Ctrl and Alt, and the feed's key names.
#include "machine/keys.h"

#include <cctype>
#include <cstring>

namespace pav {

namespace {

// Scan codes of the US layout, by character (plain and shifted rows).
struct CharRow {
  const char* plain;
  const char* shifted;
  uint8_t firstScan;
};
constexpr CharRow kCharRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

// A named key: plain scan/char, then the scan codes with Shift, Ctrl, Alt
// (character 0 for those unless the key types one).  The keypad's keys are
// those of Num Lock off: Shift turns them into their digits, as on the PC.
struct NamedKey {
  const char* name;
  uint8_t scan, ch;
  uint8_t shiftScan, shiftCh;
  uint8_t ctrlScan, ctrlCh;
  uint8_t altScan;
};
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x1C, 0x0D, 0x1C, 0x0D, 0x1C, 0x0A, 0xA6},
    {"Escape", 0x01, 0x1B, 0x01, 0x1B, 0x01, 0x1B, 0x01},
    {"Tab", 0x0F, 0x09, 0x0F, 0x00, 0x94, 0x00, 0xA5},
    {"BTab", 0x0F, 0x00, 0x0F, 0x00, 0x94, 0x00, 0xA5},
    {"BSpace", 0x0E, 0x08, 0x0E, 0x08, 0x0E, 0x7F, 0x0E},
    {"Space", 0x39, 0x20, 0x39, 0x20, 0x39, 0x20, 0x39},
    {"Up", 0x48, 0, 0x48, 0, 0x8D, 0, 0x98},
    {"Down", 0x50, 0, 0x50, 0, 0x91, 0, 0xA0},
    {"Left", 0x4B, 0, 0x4B, 0, 0x73, 0, 0x9B},
    {"Right", 0x4D, 0, 0x4D, 0, 0x74, 0, 0x9D},
    {"Home", 0x47, 0, 0x47, 0, 0x77, 0, 0x97},
    {"End", 0x4F, 0, 0x4F, 0, 0x75, 0, 0x9F},
    {"PPage", 0x49, 0, 0x49, 0, 0x84, 0, 0x99},
    {"NPage", 0x51, 0, 0x51, 0, 0x76, 0, 0xA1},
    {"IC", 0x52, 0, 0x52, 0, 0x92, 0, 0xA2},
    {"DC", 0x53, 0, 0x53, 0, 0x93, 0, 0xA3},
    {"KP7", 0x47, 0, 0x47, '7', 0x77, 0, 0x97},
    {"KP8", 0x48, 0, 0x48, '8', 0x8D, 0, 0x98},
    {"KP9", 0x49, 0, 0x49, '9', 0x84, 0, 0x99},
    {"KP4", 0x4B, 0, 0x4B, '4', 0x73, 0, 0x9B},
    {"KP5", 0x4C, 0, 0x4C, '5', 0x8F, 0, 0x4C},
    {"KP6", 0x4D, 0, 0x4D, '6', 0x74, 0, 0x9D},
    {"KP1", 0x4F, 0, 0x4F, '1', 0x75, 0, 0x9F},
    {"KP2", 0x50, 0, 0x50, '2', 0x91, 0, 0xA0},
    {"KP3", 0x51, 0, 0x51, '3', 0x76, 0, 0xA1},
    {"KP0", 0x52, 0, 0x52, '0', 0x92, 0, 0xA2},
    {"KP.", 0x53, 0, 0x53, '.', 0x93, 0, 0xA3},
    {"F11", 0x85, 0, 0x87, 0, 0x89, 0, 0x8B},
    {"F12", 0x86, 0, 0x88, 0, 0x8A, 0, 0x8C},
};

bool FunctionKey(const std::string& name, int& n) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return false;  // F1..F10
  n = 0;
  for (size_t i = 1; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    n = n * 10 + (name[i] - '0');
  }
  return n >= 1 && n <= 10;
}

PcKey Make(uint8_t scan, uint8_t ch, bool shift) {
  PcKey k;
  k.scan = scan;
  k.ch = ch;
  k.shift = shift;
  k.valid = true;
  return k;
}

PcKey NamedWithMods(const std::string& name, bool ctrl, bool alt, bool shift) {
  int f = 0;
  if (FunctionKey(name, f)) {
    uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return Make(uint8_t(base + f - 1), 0, shift);
  }
  for (const NamedKey& k : kNamedKeys) {
    if (name != k.name) continue;
    if (alt) return Make(k.altScan, 0, shift);
    if (ctrl) return Make(k.ctrlScan, k.ctrlCh, shift);
    bool shifted = shift || std::strcmp(k.name, "BTab") == 0;
    if (shifted) return Make(k.shiftScan, k.shiftCh, true);
    return Make(k.scan, k.ch, false);
  }
  return PcKey{};
}

PcKey CharWithMods(uint8_t c, bool ctrl, bool alt, bool shift) {
  PcKey base = KeyForChar(c);
  if (shift && std::islower(c)) base = KeyForChar(uint8_t(std::toupper(c)));
  if (alt) {
    if (c >= '1' && c <= '9') return Make(uint8_t(0x78 + c - '1'), 0, shift);
    if (c == '0') return Make(0x81, 0, shift);
    if (c == '-') return Make(0x82, 0, shift);
    if (c == '=') return Make(0x83, 0, shift);
    return Make(base.scan, 0, shift);
  }
  if (ctrl && std::isalpha(c)) return Make(base.scan, uint8_t(std::toupper(c) & 0x1F), shift);
  if (shift) base.shift = true;
  return base;
}

}  // namespace

PcKey KeyForChar(uint8_t ch) {
  if (ch == ' ') return Make(0x39, ' ', false);
  if (ch == '\r') return Make(0x1C, 0x0D, false);
  if (ch == '\t') return Make(0x0F, 0x09, false);
  if (ch == 0x1B) return Make(0x01, 0x1B, false);
  if (ch == 0x08) return Make(0x0E, 0x08, false);
  for (const CharRow& row : kCharRows) {
    if (const char* p = std::strchr(row.plain, ch); p && ch) {
      return Make(uint8_t(row.firstScan + (p - row.plain)), ch, false);
    }
    if (const char* p = std::strchr(row.shifted, ch); p && ch) {
      return Make(uint8_t(row.firstScan + (p - row.shifted)), ch, true);
    }
  }
  if (ch >= 1 && ch <= 26) return Make(KeyForChar(uint8_t('a' + ch - 1)).scan, ch, false);
  return Make(0, ch, false);  // typed with Alt and the keypad
}

PcKey KeyFromName(const std::string& text) {
  std::string name = text;
  bool ctrl = false, alt = false, shift = false;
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
