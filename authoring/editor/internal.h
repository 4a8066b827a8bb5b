// SPDX-License-Identifier: MIT
// What the editor's parts share inside one EditLines call: the call's
// records, the window's geometry, and the operations of each part.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "authoring/editor/editor.h"
#include "console/queries.h"
#include "console/slices.h"
#include "console/texts.h"

namespace pav::editor {

// A text longer than this is never made by joining, tabbing or pasting.
inline constexpr int kLongestText = kLongestScriptLine;
// Lines are typed up to this column; Right goes no further.
inline constexpr int kLastTypedColumn = 255;

struct Call {
  Console& con;
  EditorState& ed;
  ScriptLines& lines;
  EditorWindow& w;

  std::string& Line() { return lines[size_t(w.CurrentLine)]; }
  // A line of the script, or an empty text for numbers outside it.
  const std::string& LineAt(int n) const;
  int Frame() const { return w.Framed ? 1 : 0; }
  int TextRight() const { return w.TextLeft + w.Columns - 1; }
  int TextBottom() const { return w.TextTop + w.Rows - 1; }
  int LastShownColumn() const { return w.FirstColumn + w.Columns - 1; }
  int CursorScreenRow() const { return w.TextTop - w.FirstLine + w.CurrentLine; }
  int CursorScreenColumn() const { return w.TextLeft - w.FirstColumn + w.CursorColumn; }
  // The lines the window's rows show from FirstLine on: fewer than Rows
  // near the end of the script.
  std::span<const std::string> ShownLines() const;
  // LastUsedLine found again after lines were moved, filled or emptied.
  void RecountUsedLines() { w.LastUsedLine = int16_t(LastNonEmpty(lines, kScriptLineCount)); }
};

// --- the window (window.cpp, frame.cpp) ----------------------------------------
void SetUp(Call& call);
// Corner (of the frame, when there is one) and size corrected to the screen.
void FitWindow(Call& call, int cornerRow, int cornerColumn);
void Refresh(Call& call);
void CleanUp(Call& call);
// The cursor's row (or another row of the window) repainted from the
// window's left edge, cut or blank-padded to its width.
void PaintRow(Call& call, int line, int attr);
// The part of the line from FirstColumn on, at most Columns characters,
// written over a row, characters only: what scrolling brought into view.
void PaintRowCharacters(Call& call, int line);
void RepaintText(Call& call);
void ShowFrameIndicators(Call& call);
void ShowRuler(Call& call);
void DrawWindowFrame(Call& call);
void PlaceCursor(Call& call);
void CursorOff(Call& call);
std::string_view Slice(std::string_view text, int from, int width);

// --- keeping the cursor in view (view.cpp) ---------------------------------------
void JumpIntoView(Call& call);   // a jump: the view moves, the text is repainted
void ScrollLineDown(Call& call);  // after Down
void ScrollLineUp(Call& call);    // after Up and a join
void ScrollColumnLeft(Call& call);
void ScrollColumnRight(Call& call);

// --- lines (lines.cpp) -------------------------------------------------------------
int JoinSpacing(std::string_view text);
void TrimTrailingBlanks(std::string& text);
bool IsWordDelimiter(std::string_view text, int column);

// --- keys (keys.cpp, editing.cpp, words.cpp) -----------------------------------------
void ActOnKey(Call& call, const KeyText& key);
void TypeCharacter(Call& call, uint8_t ch);
void Backspace(Call& call);
void Enter(Call& call);
void SplitLine(Call& call);
void Tab(Call& call);
void ShiftTab(Call& call);
void DeleteAtCursor(Call& call);
void DeleteCursorLine(Call& call);
void InsertEmptyLine(Call& call);
void WordLeft(Call& call);
void WordRight(Call& call);

// --- blocks and the help screen (blocks.cpp, paste.cpp, help.cpp) -------------------
// Looks at the key just read with the Shift state of this moment: marks,
// captures, cuts and pastes, and may replace the key by the neutral one.
void PreProcessKey(Call& call, KeyText& key);
bool InBlock(const BlockMarking& mark, int line, int column);
void FollowMarking(Call& call);
void ShowHighlight(Call& call);
// False when the block is too large (Status 1, the paste buffer empty).
bool Capture(Call& call, const BlockRange& block, bool columns);
void CutBlock(Call& call);
void PasteBlock(Call& call);
void ShowHelp(Call& call);

}  // namespace pav::editor
