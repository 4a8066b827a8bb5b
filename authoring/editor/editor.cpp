// SPDX-License-Identifier: MIT
// EditLines: the calling contract.  Clean up (mode 5), set up (mode 1),
// refresh (modes 1 and 2), act on the key handed in, tidy up after it, and
// either return at once (modes 1 and 2) or read the next key without
// waiting (mode 3).
#include <algorithm>

#include "authoring/editor/internal.h"

namespace pav {

namespace {

using editor::Call;

// Fields a caller may have changed between calls are kept where no key
// can take the editor outside the script or the screen.
void KeepInRange(Call& call) {
  EditorWindow& w = call.w;
  editor::FitWindow(call, w.TextTop - call.Frame(), w.TextLeft - call.Frame());
  w.TabWidth = int16_t(std::max<int>(w.TabWidth, 1));
  w.CurrentLine = int16_t(std::clamp<int>(w.CurrentLine, 1, kScriptLineCount));
  w.FirstLine = int16_t(std::clamp<int>(w.FirstLine, 1, std::max(1, kScriptLineCount - w.Rows + 1)));
  w.CursorColumn = int16_t(std::clamp<int>(w.CursorColumn, 1, editor::kLongestText + 3));
  w.FirstColumn = int16_t(std::clamp<int>(w.FirstColumn, 1, editor::kLongestText + 3));
}

// After the key: trailing blanks leave a line that was typed on when the
// cursor leaves it, the text is repainted when something asked for it, the
// frame shows where the cursor is, and the cursor goes there.
void AfterKey(Call& call, int lineBefore) {
  EditorState& ed = call.ed;
  EditorWindow& w = call.w;
  if (w.CurrentLine != lineBefore && ed.editedLine) {
    editor::TrimTrailingBlanks(call.lines[size_t(lineBefore)]);
    ed.editedLine = false;
  }
  // A marking that ended leaves its highlight until this repaint.
  bool markingEnded = !ed.marking.active && w.BlockShown;
  if (ed.redraw || markingEnded) {
    editor::RepaintText(call);
    ed.redraw = false;
    if (!ed.marking.active) w.BlockShown = 0;
  }
  editor::ShowFrameIndicators(call);
  editor::PlaceCursor(call);
  if (ed.marking.active) {
    editor::FollowMarking(call);
    editor::ShowHighlight(call);
  }
}

}  // namespace

void EditLines(Console& con, EditorState& editor, ScriptLines& lines, KeyText& key,
               EditorMode& mode, EditorWindow& window) {
  Call call{con, editor, lines, window};
  if (mode == kEditorCleanUp) {
    editor::CleanUp(call);
    mode = kEditorSetUp;
    return;
  }
  // A call before set-up sets up; mode 4 is taken as 2, any other as 3.
  bool fresh = mode == kEditorSetUp || !editor.running;
  bool redrawing = fresh || mode == kEditorRedraw || mode == 4;
  if (fresh) editor::SetUp(call);
  KeepInRange(call);
  // The caller writes lines between calls (a menu's command, a merge): the
  // count is found again before a key can move lines by it, so that no
  // insertion takes a line below a stale count for an empty one.
  call.RecountUsedLines();
  if (redrawing) editor::Refresh(call);
  int lineBefore = window.CurrentLine;
  editor::ActOnKey(call, key);
  AfterKey(call, lineBefore);
  if (redrawing) {
    key.clear();
    mode = kEditorReadKeys;
    window.InsertMode = editor.insertFlag;
    return;
  }
  key = ReadKey(con);
  editor::PreProcessKey(call, key);
  window.InsertMode = editor.insertFlag;
  // Nothing to do until a key comes: the program's idle point.
  if (key.empty()) WaitForInput(con, -1);
}

}  // namespace pav
