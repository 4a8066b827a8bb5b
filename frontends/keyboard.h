// SPDX-License-Identifier: MIT
// A desktop keyboard's keys as the PC keyboard's: the one key table of the
// frontends that see physical keys (the window, the web page).
//
// A key press arrives as a physical key, named by its USB HID usage (what
// SDL's scancodes and the browser's KeyboardEvent.code both stand for),
// with the modifiers held; the characters it types arrive as text, in the
// user's keyboard layout.  Keys that type a character (letters, digits,
// punctuation, the space bar, the keypad's digits with Num Lock on and its
// operators) are therefore taken from the text, with the PC scan code of
// the physical key that was pressed; every other key, and every key pressed
// with Ctrl or Alt, is taken from the press through the machine's key
// tables (by the key's place on a US keyboard, as the BIOS does).  The
// right Alt key is Alt unless the layout uses it as AltGr.  Alt with keypad
// digits types the character of that code when Alt comes up, as on the PC.
// F11 and Alt+Enter belong to the frontend (full screen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/keys.h"

namespace pav {

// Physical keys: USB HID usages of the keyboard page.
inline constexpr uint16_t kUsageA = 4;  // the letters in order
inline constexpr uint16_t kUsageZ = 29;
inline constexpr uint16_t kUsage1 = 30;  // the digits in order, 0 last
inline constexpr uint16_t kUsage9 = 38;
inline constexpr uint16_t kUsage0 = 39;
inline constexpr uint16_t kUsageEnter = 40;
inline constexpr uint16_t kUsageEscape = 41;
inline constexpr uint16_t kUsageBackspace = 42;
inline constexpr uint16_t kUsageTab = 43;
inline constexpr uint16_t kUsageSpace = 44;
inline constexpr uint16_t kUsageMinus = 45;
inline constexpr uint16_t kUsageEquals = 46;
inline constexpr uint16_t kUsageLeftBracket = 47;
inline constexpr uint16_t kUsageRightBracket = 48;
inline constexpr uint16_t kUsageBackslash = 49;
inline constexpr uint16_t kUsageSemicolon = 51;
inline constexpr uint16_t kUsageApostrophe = 52;
inline constexpr uint16_t kUsageGrave = 53;
inline constexpr uint16_t kUsageComma = 54;
inline constexpr uint16_t kUsagePeriod = 55;
inline constexpr uint16_t kUsageSlash = 56;
inline constexpr uint16_t kUsageCapsLock = 57;
inline constexpr uint16_t kUsageF1 = 58;
inline constexpr uint16_t kUsageF2 = 59;
inline constexpr uint16_t kUsageF3 = 60;
inline constexpr uint16_t kUsageF4 = 61;
inline constexpr uint16_t kUsageF5 = 62;
inline constexpr uint16_t kUsageF6 = 63;
inline constexpr uint16_t kUsageF7 = 64;
inline constexpr uint16_t kUsageF8 = 65;
inline constexpr uint16_t kUsageF9 = 66;
inline constexpr uint16_t kUsageF10 = 67;
inline constexpr uint16_t kUsageF11 = 68;
inline constexpr uint16_t kUsageF12 = 69;
inline constexpr uint16_t kUsageInsert = 73;
inline constexpr uint16_t kUsageHome = 74;
inline constexpr uint16_t kUsagePageUp = 75;
inline constexpr uint16_t kUsageDelete = 76;
inline constexpr uint16_t kUsageEnd = 77;
inline constexpr uint16_t kUsagePageDown = 78;
inline constexpr uint16_t kUsageRight = 79;
inline constexpr uint16_t kUsageLeft = 80;
inline constexpr uint16_t kUsageDown = 81;
inline constexpr uint16_t kUsageUp = 82;
inline constexpr uint16_t kUsageNumLock = 83;
inline constexpr uint16_t kUsageKpDivide = 84;
inline constexpr uint16_t kUsageKpMultiply = 85;
inline constexpr uint16_t kUsageKpMinus = 86;
inline constexpr uint16_t kUsageKpPlus = 87;
inline constexpr uint16_t kUsageKpEnter = 88;
inline constexpr uint16_t kUsageKp1 = 89;
inline constexpr uint16_t kUsageKp2 = 90;
inline constexpr uint16_t kUsageKp3 = 91;
inline constexpr uint16_t kUsageKp4 = 92;
inline constexpr uint16_t kUsageKp5 = 93;
inline constexpr uint16_t kUsageKp6 = 94;
inline constexpr uint16_t kUsageKp7 = 95;
inline constexpr uint16_t kUsageKp8 = 96;
inline constexpr uint16_t kUsageKp9 = 97;
inline constexpr uint16_t kUsageKp0 = 98;
inline constexpr uint16_t kUsageKpPeriod = 99;
inline constexpr uint16_t kUsageNonUsBackslash = 100;
inline constexpr uint16_t kUsageLeftShift = 225;

// Modifiers held, as bits (the values SDL gives its own).
inline constexpr uint16_t kModLeftShift = 0x0001;
inline constexpr uint16_t kModRightShift = 0x0002;
inline constexpr uint16_t kModLeftCtrl = 0x0040;
inline constexpr uint16_t kModRightCtrl = 0x0080;
inline constexpr uint16_t kModLeftAlt = 0x0100;
inline constexpr uint16_t kModRightAlt = 0x0200;
inline constexpr uint16_t kModNumLock = 0x1000;
inline constexpr uint16_t kModCapsLock = 0x2000;
inline constexpr uint16_t kModAltGr = 0x4000;  // the right Alt key is the layout's AltGr
inline constexpr uint16_t kModShift = kModLeftShift | kModRightShift;
inline constexpr uint16_t kModCtrl = kModLeftCtrl | kModRightCtrl;

struct KeyAction {
  enum Kind {
    None,         // nothing for the program (a modifier, an unknown key)
    Key,          // type `key`
    Text,         // the text that comes with the press types it, with scan code `scan`
    KeypadDigit,  // Alt held: a digit of a character code
    ToggleFullScreen,
  } kind = None;
  PcKey key;
  uint8_t scan = 0;
  int digit = 0;
};

// Ctrl or Alt is held in the sense of the PC keyboard.
bool CtrlHeld(uint16_t mods);
bool AltHeld(uint16_t mods);

KeyAction ActionForKeyDown(uint16_t usage, uint16_t mods);
// Alt with keypad digits: the code typed so far (-1 before the first digit)
// with one more digit, counted modulo 256 as the BIOS counts.
int AddAltDigit(int code, int digit);
// The character the code types once Alt is up; -1 while Alt is held or
// when no digit was typed.
int AltCodeTyped(int code, uint16_t mods);
// The PC keys a text types; the first with scan code `scan` (0: the US
// keyboard's key for the character).  Characters outside code page 437
// type nothing.
std::vector<PcKey> KeysForText(const std::string& utf8, uint8_t scan);
// The BIOS shift-flag byte with the modifiers held now (Shift left and
// right, Ctrl, Alt, Num Lock, Caps Lock); other bits kept.
uint8_t ShiftFlagsFor(uint16_t mods, uint8_t flags);

}  // namespace pav
