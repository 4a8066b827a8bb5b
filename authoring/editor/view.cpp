// SPDX-License-Identifier: MIT
// Keeping the cursor in view.  A jump moves the view so that the cursor is
// inside it and has the text repainted; a move by a line or a column past
// the window's edge scrolls the window's cells in video memory by exactly
// as many rows or columns as needed and paints only what came into view.
#include <algorithm>

#include "authoring/editor/internal.h"

namespace pav::editor {

namespace {

// A scroll as large as the window (or one that a pending repaint makes
// pointless) is left to the repaint.
bool RepaintInstead(Call& call, int n, int size) {
  if (n >= size) call.ed.redraw = true;
  return call.ed.redraw;
}

}  // namespace

void JumpIntoView(Call& call) {
  EditorWindow& w = call.w;
  int column = w.FirstColumn, line = w.FirstLine;
  if (w.FirstColumn + w.Columns <= w.CursorColumn) {
    w.FirstColumn = int16_t(w.CursorColumn - w.Columns + 1);
  } else if (w.CursorColumn < w.FirstColumn) {
    w.FirstColumn = int16_t(std::max(1, w.CursorColumn - w.Columns + 1));
  }
  if (w.FirstLine + w.Rows <= w.CurrentLine) {
    w.FirstLine = int16_t(w.CurrentLine - w.Rows + 1);
  } else if (w.CurrentLine < w.FirstLine) {
    w.FirstLine = w.CurrentLine;
  }
  if (column != w.FirstColumn || line != w.FirstLine) call.ed.redraw = true;
}

void ScrollLineDown(Call& call) {
  EditorWindow& w = call.w;
  w.CurrentLine = int16_t(std::min<int>(w.CurrentLine, kScriptLineCount));
  int n = w.CurrentLine - w.FirstLine - w.Rows + 1;
  if (n <= 0) return;
  w.FirstLine = int16_t(w.FirstLine + n);
  if (RepaintInstead(call, n, w.Rows)) return;
  MouseHide(call.con);
  ScrollRectUp(call.con, w.TextTop, w.TextLeft, call.TextBottom(), call.TextRight(), n, 255);
  for (int line = w.FirstLine + w.Rows - n; line < w.FirstLine + w.Rows; ++line) {
    PaintRowCharacters(call, line);
  }
  MouseShow(call.con);
}

void ScrollLineUp(Call& call) {
  EditorWindow& w = call.w;
  w.CurrentLine = int16_t(std::max<int>(w.CurrentLine, 1));
  int n = w.FirstLine - w.CurrentLine;
  if (n <= 0) return;
  w.FirstLine = int16_t(w.FirstLine - n);
  if (RepaintInstead(call, n, w.Rows)) return;
  MouseHide(call.con);
  ScrollRectDown(call.con, w.TextTop, w.TextLeft, call.TextBottom(), call.TextRight(), n, 255);
  for (int line = w.FirstLine; line < w.FirstLine + n; ++line) PaintRowCharacters(call, line);
  MouseShow(call.con);
}

namespace {

// The n line columns from start, for every text row, written from the
// window's screen column at (characters only: the shift left blanks).
void PaintColumns(Call& call, int screenColumn, int start, int n) {
  EditorWindow& w = call.w;
  LocateCursor(call.con, w.TextTop, screenColumn);
  std::span<const std::string> shown = call.ShownLines();
  if (!shown.empty()) PrintSlicesAtCursor(call.con, shown, int(shown.size()), start, n, 255);
}

}  // namespace

void ScrollColumnLeft(Call& call) {
  EditorWindow& w = call.w;
  w.CursorColumn = int16_t(std::max<int>(w.CursorColumn, 1));
  int n = w.FirstColumn - w.CursorColumn;
  if (n <= 0) return;
  w.FirstColumn = int16_t(w.FirstColumn - n);
  if (RepaintInstead(call, n, w.Columns)) return;
  MouseHide(call.con);
  ShiftRectRight(call.con, w.TextTop, w.TextLeft, call.TextBottom(), call.TextRight(), n, 255);
  PaintColumns(call, w.TextLeft, w.FirstColumn, n);
  MouseShow(call.con);
}

void ScrollColumnRight(Call& call) {
  EditorWindow& w = call.w;
  w.CursorColumn = int16_t(std::min<int>(w.CursorColumn, kLastTypedColumn));
  int n = w.CursorColumn - w.FirstColumn - w.Columns + 1;
  if (n <= 0) return;
  w.FirstColumn = int16_t(w.FirstColumn + n);
  if (RepaintInstead(call, n, w.Columns)) return;
  MouseHide(call.con);
  ShiftRectLeft(call.con, w.TextTop, w.TextLeft, call.TextBottom(), call.TextRight(), n, 255);
  PaintColumns(call, w.TextLeft + w.Columns - n, w.FirstColumn + w.Columns - n, n);
  MouseShow(call.con);
}

}  // namespace pav::editor
