// SPDX-License-Identifier: MIT
// The text cursor as the authoring program handles it: switched off and on
// without losing its shape (the video BIOS keeps the shape in the cursor's
// scan lines; bit 5 of the start line switches it off).
#pragma once

#include <cstdint>

#include "console/console.h"

namespace pav {

struct CursorShape {
  uint8_t start = 6, end = 7;  // scan lines; start bit 5 set: switched off
};

CursorShape ReadCursorShape(Console& con);
void SetCursorShape(Console& con, CursorShape shape);
void HideCursor(Console& con);
void ShowCursor(Console& con);
// Puts the cursor at (row, col) and switches it off.
void PlaceHiddenCursor(Console& con, int row, int col);

}  // namespace pav
