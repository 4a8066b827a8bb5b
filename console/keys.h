// SPDX-License-Identifier: MIT
// Keys as the programs see them: the key texts of ReadKey (one character,
// or character 0 and the scan code of an extended key), the scan codes of
// the keys the authoring program, its editor and the library program act
// on, and waiting for a key.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace pav {

// The key text of an extended key.
std::string ExtendedKey(uint8_t scan);
bool IsExtendedKey(const std::string& key, uint8_t scan);

// Reads a key, waiting for one (each wait is an idle point).
std::string AwaitKey(Console& con);

inline constexpr uint8_t kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF5 = 63,
                         kScanF6 = 64, kScanF7 = 65, kScanF8 = 66, kScanF10 = 68,
                         kScanAltS = 31, kScanAltD = 32, kScanAltF = 33, kScanAltL = 38,
                         kScanAltC = 46, kScanAltV = 47, kScanAltN = 49, kScanAltM = 50,
                         kScanAltR = 19, kScanAltF1 = 104;
inline constexpr uint8_t kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75,
                         kScanRight = 77, kScanEnd = 79, kScanDown = 80, kScanPgDn = 81,
                         kScanIns = 82, kScanDel = 83;
inline constexpr uint8_t kScanShiftTab = 15, kScanCtrlLeft = 115, kScanCtrlRight = 116,
                         kScanCtrlEnd = 117, kScanCtrlPgDn = 118, kScanCtrlHome = 119,
                         kScanCtrlPgUp = 132;

}  // namespace pav
