// SPDX-License-Identifier: MIT
// The script editor: a script of 1500 lines edited in a framed window, one
// key per call.  The authoring program calls EditLines in a loop, looks at
// the key it returns, performs its own command keys and hands every other
// key back on the next call, where the editor acts on it.
//
// A call in mode 1 sets the editor up and draws its window, in mode 2 it
// recounts the used lines and redraws the window (after anything drew over
// the screen or replaced the script); both act on the key handed in and
// return with no key and the mode word 3.  In mode 3 the editor acts on the
// key, reads the next one without waiting and returns it; when none is
// waiting the call is the program's idle point (a frontend may sleep until
// input comes, a headless run hands over its next feed token).  Mode 5
// restores the screen the editor found, releases its buffers and sets the
// mode word back to 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "authoring/editor/state.h"
#include "console/console.h"

namespace pav {

inline constexpr int kScriptLineCount = 1500;
// The longest text a line may hold: every column of it, and one past its
// end, still fits the window's 16-bit fields.
inline constexpr int kLongestScriptLine = 32000;
// Entry n holds line n; entry 0 is not used.  The number of lines never
// changes: an empty text is an empty line.
using ScriptLines = std::array<std::string, kScriptLineCount + 1>;

// Empty (no key), one character, or character 0 followed by the scan code
// of an extended key.
using KeyText = std::string;
// Character 0 and character 1: a key the editor consumed while reading it.
inline const KeyText kNeutralKey = std::string("\0\1", 2);

// The mode word of an editor call.
using EditorMode = int16_t;
inline constexpr EditorMode kEditorSetUp = 1, kEditorRedraw = 2, kEditorReadKeys = 3,
                            kEditorCleanUp = 5;

// Everything the caller sees of the editor, 28 signed 16-bit fields in
// this order.  "In" fields are set by the caller and may be corrected by
// the editor; "out" fields are written by it.
struct EditorWindow {
  int16_t Rows = 20;           // in/out: text rows, the frame not counted
  int16_t Columns = 78;        // in/out: text columns
  int16_t RightMargin = 0;     // in: 0 none (the authoring program's value)
  int16_t TabWidth = 4;        // in: tab stops at 1, 1 + w, 1 + 2w, ...
  int16_t TextAttr = 31;       // in: attribute of the text area
  int16_t Framed = -1;         // in: nonzero, a one-cell frame around the text
  int16_t TextLeft = 0;        // out: screen column of the first text column
  int16_t FirstColumn = 1;     // in/out: line column shown in the first text column
  int16_t CursorColumn = 1;    // in/out: line column of the cursor
  int16_t TextTop = 0;         // out: screen row of the first text row
  int16_t FirstLine = 1;       // in/out: line shown in the first text row
  int16_t CurrentLine = 1;     // in/out: line of the cursor
  int16_t BlockStartLine = 0;  // out: the block in the paste buffer, 0 when empty
  int16_t BlockStartColumn = 0;
  int16_t BlockEndLine = 0;
  int16_t BlockEndColumn = 0;
  int16_t BlockColumns = 0;    // out: -1 column block, 0 sentence block
  int16_t BlockShown = 0;      // own: -1 from marking until the highlight is gone
  int16_t CutRequest = 0;      // in: nonzero, cut the block on the next key read
  int16_t PasteRequest = 0;    // in: nonzero, paste on the next key read
  int16_t ClickCount = 0;      // own: left-button presses the help screen read
  int16_t Reserved1 = 0;
  int16_t Reserved2 = 0;
  int16_t NotEditorKey = 0;    // out: -1 when the key acted on was not the editor's
  int16_t InsertMode = 0;      // in/out: -1 insert, anything else overwrite
  int16_t Modified = 0;        // out: -1 once an edit changed the text
  int16_t LastUsedLine = 0;    // out: last line with text (0 when none)
  int16_t Status = 0;          // out: 0 after set-up, 1 memory ran short
};
static_assert(sizeof(EditorWindow) == 28 * sizeof(int16_t));

// One editor call: acts on key, then (mode 3) reads the next key into it.
void EditLines(Console& con, EditorState& editor, ScriptLines& lines, KeyText& key,
               EditorMode& mode, EditorWindow& window);

// The shared line operations.  They keep LastUsedLine and move whole
// texts.  DeleteLine n: when n <= LastUsedLine the lines below move up
// and the last used one becomes empty.  InsertLine n, t: when n <=
// LastUsedLine the lines from n on move down and t goes to n, else t goes
// to n, which becomes the last used line.  An insertion that would push the
// text of the last line out of the script is refused (false) and changes
// nothing.
void DeleteLine(ScriptLines& lines, EditorWindow& window, int n);
bool InsertLine(ScriptLines& lines, EditorWindow& window, int n, std::string text);

}  // namespace pav
