// SPDX-License-Identifier: MIT
// Which key does what, and the keys that only move the cursor or the view.
// One-character keys are tested in the table's order: anything at or above
// the lowest printable code is typed (so after Ctrl-P every character is).
#include <algorithm>

#include "authoring/editor/internal.h"
#include "console/keys.h"

namespace pav::editor {

namespace {

// An arrow whose twin is already waiting takes it along: two steps.
int ArrowSteps(Call& call, uint8_t scan) {
  if (PeekKey(call.con) != -int(scan)) return 1;
  ReadKey(call.con);
  return 2;
}

void Home(Call& call) {
  int t = LeadingBlankCount(call.Line()) + 1;
  if (t == call.w.CursorColumn) t = 1;
  call.w.CursorColumn = int16_t(t);
  JumpIntoView(call);
}

void End(Call& call) {
  const std::string& line = call.Line();
  call.w.CursorColumn = int16_t(int(line.size()) + JoinSpacing(line) + 1);
  JumpIntoView(call);
}

void PageUp(Call& call) {
  EditorWindow& w = call.w;
  if (w.FirstLine <= 1) return;
  int d = w.FirstLine - std::max(1, w.FirstLine - w.Rows);
  w.FirstLine = int16_t(w.FirstLine - d);
  w.CurrentLine = int16_t(w.CurrentLine - d);
  call.ed.redraw = true;
}

void PageDown(Call& call) {
  EditorWindow& w = call.w;
  int count = kScriptLineCount;
  int d = w.FirstLine > count - 2 * w.Rows ? count - w.Rows + 1 - w.FirstLine : w.Rows;
  w.FirstLine = int16_t(w.FirstLine + d);
  w.CurrentLine = int16_t(std::clamp(w.CurrentLine + d, 1, count));
  call.ed.redraw = true;
}

void StartOfScript(Call& call) {
  EditorWindow& w = call.w;
  w.CursorColumn = w.CurrentLine = w.FirstLine = w.FirstColumn = 1;
  call.ed.redraw = true;
}

// To the end of the last used line, which comes to the bottom row when it
// is not in view.
void EndOfScript(Call& call) {
  EditorWindow& w = call.w;
  if (w.FirstLine > kScriptLineCount - w.Rows || w.LastUsedLine <= 0) return;
  w.CurrentLine = w.LastUsedLine;
  int d = w.CurrentLine - w.FirstLine;
  if (d <= 0 || d >= w.Rows) {
    w.FirstLine = int16_t(std::max(w.CurrentLine - w.Rows + 1, 1));
    call.ed.redraw = true;
  }
  w.CursorColumn = int16_t(call.Line().size() + 1);
  if (w.FirstColumn > w.CursorColumn) {
    w.FirstColumn = int16_t(std::max(1, w.CursorColumn - w.Columns + 1));
    call.ed.redraw = true;
  } else if (call.LastShownColumn() < w.CursorColumn) {
    w.FirstColumn = int16_t(w.CursorColumn - w.Columns + 1);
    call.ed.redraw = true;
  }
}

void ActOnExtendedKey(Call& call, uint8_t scan) {
  EditorWindow& w = call.w;
  switch (scan) {
    case kScanUp:
      w.CurrentLine = int16_t(w.CurrentLine - ArrowSteps(call, scan));
      ScrollLineUp(call);
      break;
    case kScanDown:
      w.CurrentLine = int16_t(w.CurrentLine + ArrowSteps(call, scan));
      ScrollLineDown(call);
      break;
    case kScanLeft:
      if (w.CursorColumn <= 1) break;
      w.CursorColumn = int16_t(w.CursorColumn - ArrowSteps(call, scan));
      ScrollColumnLeft(call);
      break;
    case kScanRight:
      if (w.CursorColumn > kLastTypedColumn) break;
      w.CursorColumn = int16_t(w.CursorColumn + ArrowSteps(call, scan));
      ScrollColumnRight(call);
      break;
    case kScanCtrlLeft: WordLeft(call); break;
    case kScanCtrlRight: WordRight(call); break;
    case kScanHome: Home(call); break;
    case kScanEnd: End(call); break;
    case kScanCtrlHome: w.CurrentLine = w.FirstLine; break;
    case kScanCtrlEnd:
      w.CurrentLine = int16_t(std::min(w.FirstLine + w.Rows - 1, kScriptLineCount));
      break;
    case kScanPgUp: PageUp(call); break;
    case kScanPgDn: PageDown(call); break;
    case kScanCtrlPgUp: StartOfScript(call); break;
    case kScanCtrlPgDn: EndOfScript(call); break;
    case kScanIns: call.ed.insertFlag = int16_t(-call.ed.insertFlag); break;
    case kScanDel: DeleteAtCursor(call); break;
    case kScanShiftTab: ShiftTab(call); break;
    case 1: break;  // the neutral key: consumed while it was read
    default: w.NotEditorKey = -1; break;
  }
}

void ControlKey(Call& call, uint8_t ch) {
  switch (ch) {
    case 8: Backspace(call); break;
    case 13: Enter(call); break;
    case 10: SplitLine(call); break;
    case 9: Tab(call); break;
    case 25: DeleteCursorLine(call); break;
    case 14: InsertEmptyLine(call); break;
    case 16:
      call.ed.lowestPrintable = 0;
      call.ed.editedLine = true;
      break;
    default: call.w.NotEditorKey = -1; break;  // Esc and the other control characters
  }
}

}  // namespace

void ActOnKey(Call& call, const KeyText& key) {
  if (key.empty()) return;
  call.w.NotEditorKey = 0;
  if (key.size() == 1) {
    uint8_t ch = uint8_t(key[0]);
    if (ch >= call.ed.lowestPrintable) {
      TypeCharacter(call, ch);
    } else {
      ControlKey(call, ch);
    }
    // The memory watch would sound the bell here when less than 1280 bytes
    // were left for line texts; this system always has plenty.
    return;
  }
  if (key.size() == 2 && key[0] == '\0') {
    if (uint8_t(key[1]) == kScanF1) {
      ShowHelp(call);
      return;
    }
    ActOnExtendedKey(call, uint8_t(key[1]));
    return;
  }
  call.w.NotEditorKey = -1;
}

}  // namespace pav::editor
