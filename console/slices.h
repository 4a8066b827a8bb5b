// SPDX-License-Identifier: MIT
// Direct text output of the editor and the dialogs: texts and slices of
// text arrays and of fixed-width buffers written straight into the text
// buffer, rectangles scrolled by rows, the cursor's scan lines, and the
// small rectangle and attribute arithmetic that goes with them.
//
// A text array is a span of texts; an operation never reaches past the
// span's end, whatever count it is given.  Buffers are spans of bytes with
// the same rule.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"

namespace pav {

// Writes the text from (row, col) of the first page, on into the next row at
// the right edge; the cursor does not move and the pointer is not hidden.
void PrintAt(Console& con, std::string_view text, int row, int col, int attr);
// From the text cursor's cell, one row per text: width cells holding the
// text's characters from position start (1-based), blanks past its end.
void PrintSlicesAtCursor(Console& con, std::span<const std::string> texts, int rows,
                         int start, int width, int attr);
// The same with the rows taken as fixed-width records of a buffer.
void PrintRecordSlicesAtCursor(Console& con, std::span<const uint8_t> buffer,
                               int recordLength, int rows, int start, int width,
                               int attr);
// Moves the rectangle's cells down (up) by n rows and blanks the n rows that
// were left behind, characters only; page 255 is the active page.
void ScrollRectDown(Console& con, int top, int left, int bottom, int right, int n,
                    int page);
void ScrollRectUp(Console& con, int top, int left, int bottom, int right, int n,
                  int page);
// Each factor taken modulo 256, as the original counted them in 8 bits.
int RectCellCount(int top, int left, int bottom, int right);
// fg gets 16 added when the blink bit is set.
void SplitAttr(int attr, int16_t& fg, int16_t& bg);
// Cursor scan lines start..end (video function 01h), shown or switched off.
void SetCursorLines(Console& con, int start, int end, bool visible);

}  // namespace pav
