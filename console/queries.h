// SPDX-License-Identifier: MIT
// Looks that take nothing: the next key in the keyboard buffer, the Shift
// state, the mouse driver's press counter, and the DOS version, current
// drive and current directory as the file rules map DOS onto this system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace pav {

// --- keyboard and mouse ------------------------------------------------------
// The next waiting key without removing it: 0 none, the character code of an
// ordinary key, minus the scan code of an extended one.  Never waits, so a
// headless feed never hands over a key for it.
int16_t PeekKey(Console& con);
// -1 while either Shift key is held, else 0.
int16_t ShiftKeyDown(Console& con);
// Mouse driver function 5: button bits, presses of the button since the last
// such query, and where the last press was; all 0 without a mouse.
void MousePressInfo(Console& con, int button, int16_t& status, int16_t& count,
                    int16_t& x, int16_t& y);

// --- system ----------------------------------------------------------------------
int16_t DosVersion(Console& con);  // major x 100 + minor
int16_t CurrentDrive(Console& con);  // 65 for A
// "\" and the current directory of the drive named by the text's first
// letter (the current drive when empty), no backslash at the end; an empty
// text on error.
std::string CurrentDirectory(Console& con, std::string_view drive);

}  // namespace pav
