// SPDX-License-Identifier: MIT
// Setting the editor up, refreshing its window and cleaning up.  The window
// takes its corner from the text cursor; the screen under it is saved once
// at set-up, and whatever a window that became smaller uncovers is given
// back from that copy.
#include <algorithm>

#include "authoring/editor/internal.h"

namespace pav::editor {

namespace {

constexpr int kRulerLength = 260;
constexpr char kRulerCross = char(197), kRulerTick = char(194);

// Position p (from 1) stands above line column p - 1: a digit every ten
// columns, a cross half-way between.
std::string BuildRuler() {
  std::string ruler(kRulerLength, kRulerTick);
  for (int p = 1; p <= kRulerLength; ++p) {
    if ((p - 1) % 10 == 0) {
      ruler[size_t(p - 1)] = char('0' + ((p - 1) / 10) % 10);
    } else if (p % 10 == 6) {
      ruler[size_t(p - 1)] = kRulerCross;
    }
  }
  return ruler;
}

}  // namespace

// The window's corner and size, corrected to the screen.  A corner too near
// the bottom or right edge for the smallest window (3 rows, 11 columns) is
// moved up or left, so the window always fits on the screen.
void FitWindow(Call& call, int cornerRow, int cornerColumn) {
  EditorWindow& w = call.w;
  int f = call.Frame(), rows = call.ed.screenRows;
  int y = std::clamp(cornerRow, 1, rows - 2 - 2 * f);
  int x = std::clamp(cornerColumn, 1, 70 - 2 * f);
  w.TextTop = int16_t(y + f);
  w.TextLeft = int16_t(x + f);
  w.Rows = int16_t(std::min(std::max<int>(w.Rows, 3), rows + 1 - y - 2 * f));
  w.Columns = int16_t(std::min(std::max<int>(w.Columns, 11), 81 - x - 2 * f));
}

namespace {

ScreenRect OuterRect(const Call& call) {
  int f = call.Frame();
  ScreenRect r;
  r.top = int16_t(call.w.TextTop - f);
  r.left = int16_t(call.w.TextLeft - f);
  r.bottom = int16_t(r.top + call.w.Rows - 1 + 2 * f);
  r.right = int16_t(r.left + call.w.Columns - 1 + 2 * f);
  return r;
}

// Copies one rectangle of the saved screen back, clipped to it.
void RestoreFromSaved(Call& call, int top, int left, int bottom, int right) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min<int>(bottom, call.ed.screenRows);
  right = std::min(right, 80);
  if (top > bottom || left > right) return;
  std::span<const uint16_t> saved(call.ed.savedScreen);
  PutRect(call.con, top, left, bottom, right, 80, saved.subspan(size_t(top - 1) * 80 + size_t(left - 1)));
}

// Where the previous window reaches beyond the new one, the screen that was
// under it comes back.
void RestoreUncovered(Call& call, const ScreenRect& now) {
  const ScreenRect& was = call.ed.previousWindow;
  if (was.bottom < was.top) return;
  RestoreFromSaved(call, now.bottom + 1, was.left, was.bottom, was.right);
  RestoreFromSaved(call, was.top, now.right + 1, was.bottom, was.right);
  RestoreFromSaved(call, was.top, was.left, now.top - 1, was.right);
  RestoreFromSaved(call, was.top, was.left, was.bottom, now.left - 1);
}

void ComputeColours(Call& call) {
  int attr = call.w.TextAttr;
  int16_t fg = 0, bg = 0;
  SplitAttr(attr, fg, bg);
  call.ed.frameAttr = int16_t(fg < 8 ? attr + 8 : attr);
  call.ed.markAttr = int16_t(attr == 112 ? 7 : 112);
}

}  // namespace

void SetUp(Call& call) {
  EditorState& ed = call.ed;
  EditorWindow& w = call.w;
  ed = EditorState{};
  ed.running = true;
  w.Status = 0;
  ed.insertFlag = w.InsertMode == -1 ? -1 : 1;
  w.TabWidth = int16_t(std::max<int>(w.TabWidth, 1));
  ed.lowestPrintable = 32;
  ed.ruler = BuildRuler();
  DetectAdapter(call.con);
  int code = call.con.adapterCode;
  ed.cursorHeight = int16_t((code == 3 || code == 5 || code == 10) ? 7 : 12);
  CursorOff(call);
  ed.screenRows = int16_t(std::clamp(VideoState(call.con).rows, 5, 50));
  FitWindow(call, CursorRow(call.con), CursorCol(call.con));
  ed.savedScreen.assign(size_t(ed.screenRows) * 80, 0);
  SaveRect(call.con, 1, 1, ed.screenRows, 80, ed.savedScreen);
  w.FirstColumn = int16_t(std::max<int>(w.FirstColumn, 1));
  w.CursorColumn = int16_t(std::max<int>(w.CursorColumn, 1));
  w.FirstLine = int16_t(std::max<int>(w.FirstLine, 1));
  w.CurrentLine = int16_t(std::max<int>(w.CurrentLine, 1));
  w.CurrentLine = int16_t(std::min<int>(w.CurrentLine, kScriptLineCount));
  JumpIntoView(call);
}

void Refresh(Call& call) {
  EditorState& ed = call.ed;
  EditorWindow& w = call.w;
  call.RecountUsedLines();
  ComputeColours(call);
  ScreenRect now = OuterRect(call);
  RestoreUncovered(call, now);
  ed.previousWindow = now;
  ed.lineBuffer.assign(size_t(w.Columns), ' ');
  if (w.Framed) {
    DrawWindowFrame(call);
  } else {
    ed.redraw = true;
  }
  PlaceCursor(call);
  // A window that has become smaller keeps the cursor inside.
  w.CurrentLine = int16_t(std::clamp<int>(w.CurrentLine, w.FirstLine, w.FirstLine + w.Rows - 1));
  w.CursorColumn = int16_t(std::clamp<int>(w.CursorColumn, w.FirstColumn, call.LastShownColumn()));
}

void CleanUp(Call& call) {
  EditorState& ed = call.ed;
  if (ed.running && !ed.savedScreen.empty()) {
    RestoreRect(call.con, 1, 1, ed.screenRows, 80, ed.savedScreen);
  }
  SetCursorLines(call.con, ed.cursorHeight - 1, ed.cursorHeight, true);
  int16_t height = ed.cursorHeight;
  ed = EditorState{};
  ed.cursorHeight = height;
}

}  // namespace pav::editor
