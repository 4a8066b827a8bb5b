// SPDX-License-Identifier: MIT
// Console services that only the authoring program uses: printing slices
// of text arrays straight into the text buffer, scrolling rectangles,
// looking at the keyboard without reading it, the Shift state, mouse button
// presses, moving texts inside an array without copying them, the buffers
// of fixed-width rows and of CR LF lines that the editor's blocks use, and
// the DOS queries of the current drive and directory.
//
// A text array is a span of texts; "first text" arguments are the span's
// first entry, and an operation never reaches past the span's end, whatever
// count it is given.  Buffers are spans of bytes with the same rule.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"

namespace pav {

// --- screen ----------------------------------------------------------------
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

// --- text arrays ---------------------------------------------------------------
int TextLength(std::string_view text);
int FirstCharCode(std::string_view text);  // -1 for an empty text
// Characters before the first one that is neither 32 nor 0.
int LeadingBlankCount(std::string_view text);
int16_t IsBlankText(std::string_view text);  // -1 empty or only 32 and 0
// The last non-empty entry of 1..n (entry 0 is not looked at); 0 when none.
int LastNonEmpty(std::span<const std::string> texts, int n);
// Entry e's text ends up at e + n, those of e + 1..e + n move up by one.
void RotateTextsUp(std::span<std::string> texts, int e, int n);
// v's text goes to e, e..e + n - 1 move down by one, e + n's text ends in v.
void RotateTextsDown(std::span<std::string> texts, int e, std::string& v, int n);

// --- buffers -------------------------------------------------------------------
// One row of width bytes per text: its characters from start on, blanks after.
void CopySlicesToBuffer(std::span<const std::string> texts, int rows, int start,
                        int width, std::span<uint8_t> buffer);
// Overwrites the text's characters with row k of a buffer of rows as wide as
// the text is long.
void GetRecord(std::string& text, int k, std::span<const uint8_t> buffer);
// n texts, each followed by 13, 10; returns the bytes written.
long WriteLinesToBuffer(std::span<const std::string> texts, std::span<uint8_t> buffer,
                        int n);
// The n texts' lengths plus 2 x n, summed in 16 bits as the original did.
int32_t LinesBufferSize(std::span<const std::string> texts, int n);
// Length of line k of a CR LF buffer of size bytes; 0 for k = 0.
int BufferLineLength(std::span<const uint8_t> buffer, int size, int k);
// Overwrites the text's characters with the first ones of line k.
void GetBufferLine(std::string& text, std::span<const uint8_t> buffer, int k);

// --- system ----------------------------------------------------------------------
int16_t DosVersion(Console& con);  // major x 100 + minor
int16_t CurrentDrive(Console& con);  // 65 for A
// "\" and the current directory of the drive named by the text's first
// letter (the current drive when empty), no backslash at the end; an empty
// text on error.
std::string CurrentDirectory(Console& con, std::string_view drive);

}  // namespace pav
