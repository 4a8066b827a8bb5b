// SPDX-License-Identifier: MIT
// Capture, cut and paste.  A column block is kept as fixed-width rows, a
// sentence block as its first part, the CR LF lines between and its last
// part.  A paste never pushes text out of a full script: one that needs
// more lines than are free is refused as a whole with the bell.
#include <algorithm>

#include "authoring/editor/internal.h"

namespace pav::editor {

namespace {

constexpr long kLargestColumnBlock = 65536;

std::string_view From(std::string_view text, int column) {
  return column >= 1 && size_t(column) <= text.size() ? text.substr(size_t(column - 1)) : std::string_view();
}

std::string_view Head(std::string_view text, int count) {
  return text.substr(0, size_t(std::clamp(count, 0, int(text.size()))));
}

// Line k (from 1) of the lines between, by the lengths kept with them.
std::string MiddleLine(const PasteBuffer& paste, size_t k) {
  size_t at = 0;
  for (size_t i = 0; i + 1 < k; ++i) at += paste.lineLengths[i] + 2;
  std::string text(paste.lineLengths[k - 1], ' ');
  std::copy_n(paste.bytes.begin() + long(at), text.size(), text.begin());
  return text;
}

bool Refuse(Call& call) {
  Beep(call.con);
  return false;
}

bool PasteOneRow(Call& call) {
  EditorWindow& w = call.w;
  PasteBuffer& paste = call.ed.paste;
  std::string& line = call.Line();
  int c = w.CursorColumn;
  std::string row(size_t(paste.width), ' ');
  GetRecord(row, 1, paste.bytes);
  if (std::max(line.size(), size_t(c - 1)) + row.size() > size_t(kLongestText)) return Refuse(call);
  if (line.size() < size_t(c - 1)) line.resize(size_t(c - 1), ' ');
  line.insert(size_t(c - 1), row);
  TrimTrailingBlanks(line);
  w.LastUsedLine = std::max(w.LastUsedLine, w.CurrentLine);
  return true;
}

// A row reaching into a line's text gets a line of its own above it; one
// that fits inside the line's leading blanks overwrites them.
bool RowNeedsNewLine(std::string_view target, int c, int width) {
  return size_t(c) <= target.size() && c + width - 1 > LeadingBlankCount(target);
}

// Whether the rows find the lines they need: every new line pushes the lines
// below it down, which must not push text out of the script.
bool ColumnRowsFit(Call& call, int rows) {
  const EditorWindow& w = call.w;
  int last = w.LastUsedLine, inserted = 0;
  for (int k = 1; k <= rows; ++k) {
    int t = w.CurrentLine + k - 1;
    if (t >= kScriptLineCount) break;
    const std::string& target = call.lines[size_t(t - inserted)];
    if (RowNeedsNewLine(target, w.CursorColumn, call.ed.paste.width)) {
      ++inserted;
      if (t <= last && ++last > kScriptLineCount) return false;
    }
    last = std::max(last, t);
  }
  return true;
}

bool PasteRows(Call& call) {
  EditorWindow& w = call.w;
  PasteBuffer& paste = call.ed.paste;
  int c = w.CursorColumn, width = paste.width;
  if (size_t(c - 1) + size_t(width) > size_t(kLongestText) || !ColumnRowsFit(call, paste.rows)) {
    return Refuse(call);
  }
  for (int k = 1; k <= paste.rows; ++k) {
    int t = w.CurrentLine + k - 1;
    if (t >= kScriptLineCount) break;
    bool inPlace = !RowNeedsNewLine(call.lines[size_t(t)], c, width) &&
                   size_t(c) <= call.lines[size_t(t)].size();
    if (!inPlace && size_t(c) <= call.lines[size_t(t)].size()) InsertLine(call.lines, w, t, std::string());
    std::string row(size_t(width), ' ');
    GetRecord(row, k, paste.bytes);
    std::string& line = call.lines[size_t(t)];
    if (!IsBlankText(row)) {
      if (inPlace) {
        std::copy(row.begin(), row.end(), line.begin() + (c - 1));
      } else {
        line.resize(std::max(line.size(), size_t(c - 1)), ' ');
        line += row;
        TrimTrailingBlanks(line);
      }
    }
    w.LastUsedLine = std::max<int16_t>(w.LastUsedLine, int16_t(t));
  }
  call.RecountUsedLines();
  return true;
}

bool PasteSentence(Call& call) {
  EditorWindow& w = call.w;
  PasteBuffer& paste = call.ed.paste;
  int l = w.CurrentLine, n = paste.rows;
  int fitting = std::min(n, kScriptLineCount - l + 1);
  if (l <= w.LastUsedLine && w.LastUsedLine + fitting > kScriptLineCount) return Refuse(call);
  std::string first(size_t(std::max(paste.block.startColumn - 1, 0)), ' ');
  first += paste.firstPart;
  if (first.size() > size_t(kLongestText)) return Refuse(call);
  for (int k = 1; k <= fitting; ++k) {
    std::string text = k == 1 ? first : k == n ? paste.lastPart : MiddleLine(paste, size_t(k - 1));
    TrimTrailingBlanks(text);
    InsertLine(call.lines, w, l + k - 1, std::move(text));
  }
  call.RecountUsedLines();
  return true;
}

}  // namespace

bool Capture(Call& call, const BlockRange& block, bool columns) {
  EditorWindow& w = call.w;
  PasteBuffer& paste = call.ed.paste;
  if (block.startLine < 1 || block.endLine > kScriptLineCount || block.startLine > block.endLine) return false;
  w.BlockStartLine = block.startLine;
  w.BlockStartColumn = block.startColumn;
  w.BlockEndLine = block.endLine;
  w.BlockEndColumn = block.endColumn;
  w.BlockColumns = int16_t(columns ? -1 : 0);
  paste = PasteBuffer{};
  paste.columns = columns;
  paste.block = block;
  paste.rows = int16_t(block.endLine - block.startLine + 1);
  std::span<const std::string> lines = std::span<const std::string>(call.lines).subspan(size_t(block.startLine));
  if (columns) {
    paste.width = int16_t(std::max(block.endColumn - block.startColumn + 1, 0));
    if (long(paste.rows) * paste.width > kLargestColumnBlock) {
      w.Status = 1;
      w.BlockStartLine = 0;
      return false;
    }
    paste.bytes.assign(size_t(paste.rows) * size_t(paste.width), ' ');
    CopySlicesToBuffer(lines, paste.rows, block.startColumn, paste.width, paste.bytes);
  } else {
    paste.firstPart = From(lines[0], block.startColumn);
    if (paste.rows == 1) {
      // The text between the two positions on one line.
      paste.firstPart = Head(paste.firstPart, block.endColumn - block.startColumn + 1);
    } else {
      paste.lastPart = Head(lines[size_t(paste.rows - 1)], block.endColumn);
      std::span<const std::string> between = lines.subspan(1, size_t(paste.rows - 2));
      size_t bytes = 0;
      for (const std::string& t : between) {
        paste.lineLengths.push_back(t.size());
        bytes += t.size() + 2;
      }
      paste.bytes.resize(bytes);
      WriteLinesToBuffer(between, paste.bytes, int(between.size()));
    }
  }
  paste.filled = true;
  return true;
}

void CutBlock(Call& call) {
  EditorWindow& w = call.w;
  const PasteBuffer& paste = call.ed.paste;
  const BlockRange& b = paste.block;
  if (paste.columns) {
    for (int n = b.startLine; n <= b.endLine; ++n) {
      std::string& line = call.lines[size_t(n)];
      if (size_t(b.startColumn) <= line.size()) {
        line.erase(size_t(b.startColumn - 1), size_t(b.endColumn - b.startColumn + 1));
      }
      TrimTrailingBlanks(line);
    }
  } else {
    std::string& start = call.lines[size_t(b.startLine)];
    std::string rest(From(call.lines[size_t(b.endLine)], b.endColumn + 1));
    start.resize(std::min(start.size(), size_t(std::max(b.startColumn - 1, 0))));
    start += rest;
    for (int i = b.startLine; i < b.endLine; ++i) DeleteLine(call.lines, w, b.startLine + 1);
  }
  call.RecountUsedLines();
  w.CurrentLine = b.startLine;
  w.CursorColumn = int16_t(std::max<int>(b.startColumn, 1));
  w.FirstLine = std::min(w.CurrentLine, call.ed.marking.savedFirstLine);
  w.FirstColumn = std::min(w.CursorColumn, call.ed.marking.savedFirstColumn);
  // A block's start far right of where the marking began would leave the
  // cursor outside the window.
  JumpIntoView(call);
  w.Modified = -1;
}

void PasteBlock(Call& call) {
  const PasteBuffer& paste = call.ed.paste;
  if (!paste.filled) return;
  bool pasted = paste.columns ? (paste.rows == 1 ? PasteOneRow(call) : PasteRows(call)) : PasteSentence(call);
  if (!pasted) return;
  call.ed.redraw = true;
  call.w.Modified = -1;
}

}  // namespace pav::editor
