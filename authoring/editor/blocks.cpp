// SPDX-License-Identifier: MIT
// Marking blocks.  Every key the editor reads is looked at with the Shift
// state of that moment: a shifted cursor key starts or extends a marking
// (the keypad's digits, Num Lock off, stand for the grey keys), and the
// first other key ends it, capturing the block first (and cutting it for
// Del).  Ctrl-Y captures the cursor's line; Shift-Ins pastes.
#include <algorithm>

#include "authoring/editor/internal.h"
#include "console/keys.h"

namespace pav::editor {

namespace {

// The shifted cursor keys, as the extended key each stands for; 0 for none.
uint8_t MarkingMove(const KeyText& key) {
  static constexpr uint8_t kKeypad[10] = {0,          kScanEnd,  kScanDown, kScanPgDn, kScanLeft, 0,
                                          kScanRight, kScanHome, kScanUp,   kScanPgUp};
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') return kKeypad[key[0] - '0'];
  if (key.size() == 2 && key[0] == '\0') {
    uint8_t scan = uint8_t(key[1]);
    for (uint8_t move : {kScanEnd, kScanDown, kScanPgDn, kScanLeft, kScanRight, kScanHome, kScanUp,
                         kScanPgUp, kScanCtrlLeft, kScanCtrlRight}) {
      if (scan == move) return scan;
    }
  }
  return 0;
}

void StartMarking(Call& call) {
  BlockMarking& mark = call.ed.marking;
  mark.active = true;
  mark.firstStep = true;
  mark.anchorLine = call.w.CurrentLine;
  mark.anchorColumn = call.w.CursorColumn;
  mark.savedFirstLine = call.w.FirstLine;
  mark.savedFirstColumn = call.w.FirstColumn;
  mark.block = {mark.anchorLine, mark.anchorColumn, mark.anchorLine, int16_t(mark.anchorColumn - 1)};
  call.w.BlockShown = -1;
}

// Ends the marking: capture (and cut) for any key but Esc and F1; Esc is
// consumed; F1 shows the help and the marking goes on.
void EndOrKeepMarking(Call& call, KeyText& key, bool shift) {
  EditorWindow& w = call.w;
  BlockMarking& mark = call.ed.marking;
  BlockRange block = mark.block;
  bool columns = mark.columns;
  if (key == "\x19") {
    block = {w.CurrentLine, 1, w.CurrentLine, int16_t(call.Line().size())};
    columns = true;
  }
  bool cut = w.CutRequest != 0;
  w.CutRequest = 0;
  bool marked = block.startLine >= 1;  // a cut request before any marking finds no block
  if (marked && (!key.empty() || cut) && key != "\x1B" && !IsExtendedKey(key, kScanF1)) {
    if (Capture(call, block, columns)) {
      if (IsExtendedKey(key, kScanDel) || (key == "." && shift) || cut) {
        CutBlock(call);
        key = kNeutralKey;
      }
    } else {
      mark.active = false;
      key.clear();
    }
    call.ed.redraw = true;
  } else if (key == "\x1B") {
    key = kNeutralKey;
  }
  if (!key.empty() && !IsExtendedKey(key, kScanF1)) mark.active = false;
}

}  // namespace

void PreProcessKey(Call& call, KeyText& key) {
  EditorWindow& w = call.w;
  bool shift = ShiftKeyDown(call.con) != 0;
  if (uint8_t move = shift ? MarkingMove(key) : 0) {
    if (!call.ed.marking.active) StartMarking(call);
    key = ExtendedKey(move);
    return;
  }
  if (key == "\x19" || w.CutRequest || call.ed.marking.active) {
    EndOrKeepMarking(call, key, shift);
    return;
  }
  if ((shift && (IsExtendedKey(key, kScanIns) || key == "0")) || w.PasteRequest) {
    w.PasteRequest = 0;
    PasteBlock(call);
    key = kNeutralKey;
  }
}

bool InBlock(const BlockMarking& mark, int line, int column) {
  const BlockRange& b = mark.block;
  if (line < b.startLine || line > b.endLine) return false;
  if (mark.columns || b.startLine == b.endLine) return column >= b.startColumn && column <= b.endColumn;
  if (line == b.startLine) return column >= b.startColumn;
  if (line == b.endLine) return column <= b.endColumn;
  return true;
}

// The block as the cursor now bounds it; its shape is fixed by the first
// move: one that stayed on the anchor's line marks columns.
void FollowMarking(Call& call) {
  BlockMarking& mark = call.ed.marking;
  EditorWindow& w = call.w;
  if (mark.firstStep) {
    mark.columns = w.CurrentLine == mark.anchorLine;
    mark.firstStep = false;
  }
  int line = w.CurrentLine, c = w.CursorColumn, al = mark.anchorLine, ac = mark.anchorColumn;
  BlockRange& b = mark.block;
  if (mark.columns || line == al) {
    // A sentence block back on the anchor's line is the text between the
    // two positions, whichever side the cursor is on.
    b = {int16_t(std::min(al, line)), int16_t(std::min(ac, c)), int16_t(std::max(al, line)),
         int16_t(std::max(ac, c - 1))};
  } else if (line < al) {
    b = {int16_t(line), int16_t(c), int16_t(al), int16_t(ac)};
  } else {
    b = {int16_t(al), int16_t(ac), int16_t(line), int16_t(c - 1)};
  }
}

// Attributes only, inside the window: the block's cells in the mark
// colour, every other text cell in the text colour.
void ShowHighlight(Call& call) {
  EditorWindow& w = call.w;
  const BlockMarking& mark = call.ed.marking;
  for (int r = 0; r < w.Rows; ++r) {
    int row = w.TextTop + r, line = w.FirstLine + r;
    int runStart = 0, runAttr = -1;
    for (int c = 0; c <= w.Columns; ++c) {
      int want = -1;
      if (c < w.Columns) {
        int attr = InBlock(mark, line, w.FirstColumn + c) ? call.ed.markAttr : w.TextAttr;
        if ((GetCell(call.con, row, w.TextLeft + c) >> 8) != (attr & 0xFF)) want = attr;
      }
      if (want != runAttr) {
        if (runAttr >= 0) SetAttrRect(call.con, row, w.TextLeft + runStart, row, w.TextLeft + c - 1, runAttr);
        runStart = c;
        runAttr = want;
      }
    }
  }
}

}  // namespace pav::editor
