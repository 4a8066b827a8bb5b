// SPDX-License-Identifier: MIT
// The keys that change the text: typing, Backspace and joins, Enter, the
// line-feed key and splits, the tab keys, Del, and deleting or inserting whole lines.  Typing
// repaints the rest of the cursor's row, Backspace, Del and the tab keys
// the cursor's row; joins, splits and line moves have the text repainted.
#include <algorithm>

#include "authoring/editor/internal.h"

namespace pav::editor {

namespace {

bool Inserting(const Call& call) { return call.ed.insertFlag == -1; }

// Writes from the cursor's cell on, in the text colour.
void WriteAtCursor(Call& call, std::string_view text) {
  LocateCursor(call.con, call.CursorScreenRow(), call.CursorScreenColumn());
  PrintAtCursor(call.con, text, call.w.TextAttr);
}

// A join or insertion that would make a text too long for the window's
// columns is refused with the bell.
bool Fits(Call& call, size_t length) {
  if (length <= size_t(kLongestText)) return true;
  Beep(call.con);
  return false;
}

void JoinWithLineAbove(Call& call) {
  EditorWindow& w = call.w;
  std::string& above = call.lines[size_t(w.CurrentLine - 1)];
  std::string& line = call.Line();
  int s = JoinSpacing(above);
  if (!Fits(call, above.size() + size_t(s) + line.size())) return;
  w.CursorColumn = int16_t(above.size() + size_t(s) + 1);
  above.append(size_t(s), ' ');
  above += line;
  w.FirstColumn = int16_t(std::max(w.FirstColumn, int16_t(w.CursorColumn - w.Columns + 1)));
  DeleteLine(call.lines, w, w.CurrentLine);
  w.CurrentLine = int16_t(w.CurrentLine - 1);
  ScrollLineUp(call);
  call.ed.redraw = true;
  w.Modified = -1;
}

}  // namespace

void TypeCharacter(Call& call, uint8_t ch) {
  EditorWindow& w = call.w;
  std::string& line = call.Line();
  int length = int(line.size()), c = w.CursorColumn;
  call.ed.lowestPrintable = 32;
  if (length >= 256 || c >= 256) return;
  if (length < c) line.append(size_t(c - length), ' ');
  w.LastUsedLine = std::max(w.LastUsedLine, w.CurrentLine);
  if (Inserting(call) && c <= length) {
    line.insert(size_t(c - 1), 1, char(ch));
    WriteAtCursor(call, Slice(line, c, call.LastShownColumn() - c + 1));
  } else {
    line[size_t(c - 1)] = char(ch);
    WriteAtCursor(call, Slice(line, c, 1));
  }
  w.CursorColumn = int16_t(c + 1);
  JumpIntoView(call);
  w.Modified = -1;
  call.ed.editedLine = true;
}

void Backspace(Call& call) {
  EditorWindow& w = call.w;
  if (w.CursorColumn <= 1) {
    if (w.CurrentLine > 1) JoinWithLineAbove(call);
    return;
  }
  std::string& line = call.Line();
  int c = w.CursorColumn - 1, length = int(line.size());
  w.CursorColumn = int16_t(c);
  if (Inserting(call)) {
    if (c <= length) line.erase(size_t(c - 1), 1);
    if (!line.empty()) w.Modified = -1;
  } else if (c == length) {
    line.pop_back();
    w.Modified = -1;
  } else if (c < length) {
    line[size_t(c - 1)] = ' ';
    w.Modified = -1;
    call.ed.editedLine = true;
  }
  if (c < w.FirstColumn) {
    w.FirstColumn = int16_t(w.FirstColumn - 1);
    call.ed.redraw = true;
  } else {
    PaintRow(call, w.CurrentLine, w.TextAttr);
  }
}

void Enter(Call& call) {
  EditorWindow& w = call.w;
  if (w.CurrentLine >= kScriptLineCount) return;
  std::string& line = call.Line();
  int indent = LeadingBlankCount(line) + 1, c = w.CursorColumn;
  if (Inserting(call) && w.LastUsedLine < kScriptLineCount) {
    std::string rest(size_t(std::min(indent, c) - 1), ' ');
    if (size_t(c - 1) < line.size()) rest.append(line, size_t(c - 1));
    TrimTrailingBlanks(rest);
    line.resize(std::min(line.size(), size_t(c - 1)));
    TrimTrailingBlanks(line);
    InsertLine(call.lines, w, w.CurrentLine + 1, std::move(rest));
    w.Modified = -1;
  }
  if (indent > 1 || !line.empty()) w.CursorColumn = int16_t(indent);
  w.CurrentLine = int16_t(std::min<int>(w.CurrentLine + 1, kScriptLineCount));
  JumpIntoView(call);
  call.ed.redraw = true;
}

// The line-feed key (Ctrl+Enter, and every line end of pasted text): the
// line is split at the cursor in either mode, and the cursor goes to the
// start of the new line, so pasted lines come in as they were, never
// written over the lines below.  Refused with the bell where no line can
// be inserted.
void SplitLine(Call& call) {
  EditorWindow& w = call.w;
  std::string& line = call.Line();
  size_t c = size_t(w.CursorColumn - 1);
  std::string rest = c < line.size() ? line.substr(c) : std::string();
  TrimTrailingBlanks(rest);
  if (w.CurrentLine >= kScriptLineCount || !InsertLine(call.lines, w, w.CurrentLine + 1, std::move(rest))) {
    Beep(call.con);
    return;
  }
  line.resize(std::min(line.size(), c));
  TrimTrailingBlanks(line);
  w.Modified = -1;
  w.CurrentLine = int16_t(w.CurrentLine + 1);
  w.CursorColumn = 1;
  JumpIntoView(call);
  call.ed.redraw = true;
}

void Tab(Call& call) {
  EditorWindow& w = call.w;
  std::string& line = call.Line();
  int width = w.TabWidth, c = w.CursorColumn;
  int t = std::min((c + width - 1) / width * width + 1, kLastTypedColumn - width);
  // Near the last column the capped stop lies at or left of the cursor.
  if (t <= c) return;
  if (Inserting(call) && c < int(line.size())) {
    if (!Fits(call, line.size() + size_t(t - c))) return;
    line.insert(size_t(c - 1), size_t(t - c), ' ');
    w.Modified = -1;
  }
  w.CursorColumn = int16_t(t);
  if (call.LastShownColumn() < t) {
    w.FirstColumn = int16_t(std::min(w.FirstColumn + width, t));
    call.ed.redraw = true;
  } else {
    PaintRow(call, w.CurrentLine, w.TextAttr);
  }
}

void ShiftTab(Call& call) {
  EditorWindow& w = call.w;
  std::string& line = call.Line();
  int c = w.CursorColumn;
  int t = c <= 1 ? 1 : 1 + (c - 2) / w.TabWidth * w.TabWidth;
  if (Inserting(call) && c <= int(line.size())) {
    line.erase(size_t(t - 1), size_t(c - t));
    w.Modified = -1;
  }
  w.CursorColumn = int16_t(t);
  if (w.FirstColumn > t) {
    w.FirstColumn = int16_t(t);
    call.ed.redraw = true;
  } else {
    PaintRow(call, w.CurrentLine, w.TextAttr);
  }
}

void DeleteAtCursor(Call& call) {
  EditorWindow& w = call.w;
  std::string& line = call.Line();
  int c = w.CursorColumn, length = int(line.size());
  if (c > length) {
    std::string_view next;
    bool join = w.CurrentLine < kScriptLineCount;
    if (join) {
      next = call.lines[size_t(w.CurrentLine + 1)];
      next.remove_prefix(size_t(LeadingBlankCount(next)));
    }
    if (!Fits(call, size_t(c - 1) + next.size())) return;
    line.append(size_t(c - length - 1), ' ');
    if (join) {
      line += next;
      DeleteLine(call.lines, w, w.CurrentLine + 1);
    }
    call.ed.redraw = true;
  } else {
    line.erase(size_t(c - 1), 1);
    PaintRow(call, w.CurrentLine, 255);
  }
  w.Modified = -1;
  call.ed.editedLine = true;
}

void DeleteCursorLine(Call& call) {
  EditorWindow& w = call.w;
  if (w.CurrentLine > w.LastUsedLine) return;
  int row = call.CursorScreenRow();
  SetAttrRect(call.con, row, w.TextLeft, row, call.TextRight(), call.ed.markAttr);
  DeleteLine(call.lines, w, w.CurrentLine);
  // The deleted line stays highlighted for a moment.
  WaitTicks(call.con, 1);
  call.ed.redraw = true;
  if (w.LastUsedLine != 0) w.Modified = -1;
}

void InsertEmptyLine(Call& call) {
  EditorWindow& w = call.w;
  // With every line in use the insertion would push the last line's text
  // out of the script: refused.
  if (!InsertLine(call.lines, w, w.CurrentLine, std::string())) {
    Beep(call.con);
    return;
  }
  call.ed.redraw = true;
  if (w.LastUsedLine != 0) w.Modified = -1;
}

}  // namespace pav::editor
