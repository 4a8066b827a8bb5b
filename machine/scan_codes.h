// SPDX-License-Identifier: MIT
// The scan codes of the PC keyboard, the one list of them: what the BIOS
// puts into the keyboard buffer beside a key's character (machine/keys.cpp
// makes the keys of the feed and of the frontends from them) and what the
// programs compare the keys they read with.  Shift, Ctrl and Alt give some
// keys codes of their own; Alt with a letter gives the letter key's code
// and character 0.
#pragma once

#include <cstdint>

namespace pav {

// --- keys that type characters ---------------------------------------------
inline constexpr uint8_t kScanEscape = 0x01, kScanBackspace = 0x0E, kScanTab = 0x0F, kScanEnter = 0x1C,
                         kScanSpace = 0x39;
// The first key of each row of the US layout: "1234567890-=", "qwertyuiop[]",
// "asdfghjkl;'`", "\zxcvbnm,./"; the keys of a row have consecutive codes.
inline constexpr uint8_t kScanDigitRow = 0x02, kScanUpperRow = 0x10, kScanMiddleRow = 0x1E,
                         kScanLowerRow = 0x2B;
// Letters the programs name, as Alt gives them.
inline constexpr uint8_t kScanAltR = 0x13, kScanAltS = 0x1F, kScanAltD = 0x20, kScanAltF = 0x21,
                         kScanAltL = 0x26, kScanAltC = 0x2E, kScanAltV = 0x2F, kScanAltN = 0x31,
                         kScanAltM = 0x32;
// The keypad's operators.
inline constexpr uint8_t kScanKeypadSlash = 0x35, kScanKeypadStar = 0x37, kScanKeypadMinus = 0x4A,
                         kScanKeypadPlus = 0x4E;

// --- function keys: F1..F10 count up from these -----------------------------
inline constexpr uint8_t kScanF1 = 0x3B, kScanF2 = 0x3C, kScanF3 = 0x3D, kScanF4 = 0x3E, kScanF5 = 0x3F,
                         kScanF6 = 0x40, kScanF7 = 0x41, kScanF8 = 0x42, kScanF10 = 0x44;
inline constexpr uint8_t kScanShiftF1 = 0x54, kScanCtrlF1 = 0x5E, kScanAltF1 = 0x68;
inline constexpr uint8_t kScanF11 = 0x85, kScanF12 = 0x86, kScanShiftF11 = 0x87, kScanShiftF12 = 0x88,
                         kScanCtrlF11 = 0x89, kScanCtrlF12 = 0x8A, kScanAltF11 = 0x8B, kScanAltF12 = 0x8C;

// --- the cursor keys (the keypad's with Num Lock off) -------------------------
inline constexpr uint8_t kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B,
                         kScanCentre = 0x4C, kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50,
                         kScanPgDn = 0x51, kScanIns = 0x52, kScanDel = 0x53;
inline constexpr uint8_t kScanShiftTab = kScanTab;
inline constexpr uint8_t kScanCtrlLeft = 0x73, kScanCtrlRight = 0x74, kScanCtrlEnd = 0x75,
                         kScanCtrlPgDn = 0x76, kScanCtrlHome = 0x77, kScanCtrlPgUp = 0x84,
                         kScanCtrlUp = 0x8D, kScanCtrlCentre = 0x8F, kScanCtrlDown = 0x91,
                         kScanCtrlIns = 0x92, kScanCtrlDel = 0x93, kScanCtrlTab = 0x94;
inline constexpr uint8_t kScanAltHome = 0x97, kScanAltUp = 0x98, kScanAltPgUp = 0x99, kScanAltLeft = 0x9B,
                         kScanAltRight = 0x9D, kScanAltEnd = 0x9F, kScanAltDown = 0xA0, kScanAltPgDn = 0xA1,
                         kScanAltIns = 0xA2, kScanAltDel = 0xA3, kScanAltTab = 0xA5, kScanAltEnter = 0xA6;

// --- Alt with the digit row: 1..9 count up from kScanAlt1 ---------------------
inline constexpr uint8_t kScanAlt1 = 0x78, kScanAlt0 = 0x81, kScanAltMinus = 0x82, kScanAltEquals = 0x83;

}  // namespace pav
