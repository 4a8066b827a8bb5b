// SPDX-License-Identifier: MIT
// The screen model: what the terminal shows, kept by libvterm from the same
// bytes the command writes to the terminal.
//
// The model answers what the capture utility needs to know about the
// terminal without asking it: the cells of every row (character, colours,
// bold, blink, reverse), the cursor, the pen the next character will be
// written with, and the modes a command switched on that must be switched
// off if the session ends abnormally.  It also writes the bytes that redraw
// rows of the terminal from it, so that whatever the pop-up covered comes
// back as the command left it.  Queries the command sends (cursor position
// reports and the like) are answered by the real terminal, never by the
// model.  It is fed through the output guard (guard.h), which mends what
// libvterm gets wrong; the hidden pen (SGR 8), which libvterm has not got,
// comes to it as font 8.
#pragma once

#include <vterm.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace pav {

// What libvterm gives as the character of a continuation cell: the right
// half of a wide character.
inline constexpr uint32_t kWideRightHalf = 0xFFFFFFFFu;
// The font (SGR 10 + n) that stands for hidden text.
inline constexpr int kHiddenFont = 8;

struct VTermFree {
  void operator()(VTerm* vt) const { vterm_free(vt); }
};

struct ScreenModel {
  std::unique_ptr<VTerm, VTermFree> vt;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  int rows = 0, cols = 0;
  // What the command set through the terminal's properties (read while
  // the model is being fed elsewhere).
  std::atomic<bool> cursorVisible = true;
  std::atomic<bool> reverse = false;  // reverse screen: every cell comes back reversed
};

// A model of a terminal of rows x cols; it lives at a fixed address (the
// library's callbacks point at it).
std::unique_ptr<ScreenModel> MakeScreenModel(int rows, int cols);

void FeedModel(ScreenModel& m, const char* bytes, size_t size);
void ResizeModel(ScreenModel& m, int rows, int cols);

// The cell at row, col (from 0); blank outside the model.
VTermScreenCell ModelCell(const ScreenModel& m, int row, int col);
VTermPos ModelCursor(const ScreenModel& m);

// The bytes that redraw rows first .. first + count - 1 (from 0) of the
// terminal from the model, then put back the command's cursor (place and
// visibility) and pen.  Rows past the model are left alone.  The terminal
// must be in the modes the copy draws in (modes.h: KnownModesBytes).
std::string RedrawRowsBytes(const ScreenModel& m, int first, int count);

// The SGR sequence (ESC [ ... m) that sets a cell's look.
std::string SgrOfCell(const VTermScreenCell& cell);

}  // namespace pav
