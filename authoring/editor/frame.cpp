// SPDX-License-Identifier: MIT
// Drawing the window: the frame with its ruler, scroll arrows and markers,
// the line and column numbers, the text rows, and the text cursor, whose
// shape tells insert mode (a half block) from overwrite mode (an underline).
#include <algorithm>
#include <cstdio>

#include "authoring/editor/internal.h"

namespace pav::editor {

namespace {

constexpr int kBarAttr = 112, kNumberAttr = 63, kSeparatorAttr = 48;
constexpr char kCorner = char(4), kRightTop = char(18), kVertical = char(179),
               kTrack = char(176), kUpArrow = char(24), kDownArrow = char(25),
               kBottomLeft = char(192), kLeftArrow = char(27), kRightArrow = char(26),
               kMarker = char(8);

void PutOne(Call& call, char ch, int row, int col, int attr) {
  PrintAt(call.con, std::string_view(&ch, 1), row, col, attr);
}

// A number right-aligned in a field of the given width; a number too long
// for the field keeps its first digits, as a fixed-width field does.
std::string Field(int value, int width) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  std::string text = digits;
  // A cursor column of 1234 in the three-cell column field shows as 123, so an overlong number
  // cannot spill over the separator or the bar beside it.
  if (int(text.size()) >= width) return text.substr(0, size_t(width));
  return std::string(size_t(width - int(text.size())), ' ') + text;
}

void ShowLineNumber(Call& call) {
  EditorWindow& w = call.w;
  int bottom = w.TextTop + w.Rows, right = w.TextLeft + w.Columns;
  PrintAt(call.con, Field(w.CurrentLine, 4), bottom, w.TextLeft, kNumberAttr);
  int p = 0;
  if (w.LastUsedLine >= w.Rows) {
    p = int(std::min<long>(long(w.Rows - 3) * w.CurrentLine / w.LastUsedLine, w.Rows - 3));
  }
  // The old marker turns back into track before the new one is drawn; in the other order an
  // unchanged position would lose its marker.
  if (call.ed.lineMarker >= 0) PutOne(call, kTrack, w.TextTop + 1 + call.ed.lineMarker, right, kBarAttr);
  PutOne(call, kMarker, w.TextTop + 1 + p, right, kBarAttr);
  call.ed.lineMarker = int16_t(p);
}

void ShowColumnNumber(Call& call) {
  EditorWindow& w = call.w;
  int bottom = w.TextTop + w.Rows;
  PrintAt(call.con, Field(w.CursorColumn, 3), bottom, w.TextLeft + 5, kNumberAttr);
  long scale = w.RightMargin > 0 ? w.RightMargin + 1 : 256;
  // With 78 columns and no right margin, column 100 gives 68 * 100 / 256 = 26. Columns from 256 on
  // stop at 67, the last track cell before the right arrow.
  int q = int(std::min<long>(long(w.Columns - 10) * w.CursorColumn / scale, w.Columns - 11));
  if (call.ed.columnMarker >= 0) {
    PutOne(call, kTrack, bottom, w.TextLeft + 9 + call.ed.columnMarker, kBarAttr);
  }
  PutOne(call, kMarker, bottom, w.TextLeft + 9 + q, kBarAttr);
  call.ed.columnMarker = int16_t(q);
}

}  // namespace

const std::string& Call::LineAt(int n) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  return (n >= 1 && n <= kScriptLineCount) ? lines[size_t(n)] : kNone;
}

std::span<const std::string> Call::ShownLines() const {
  int shown = std::clamp(kScriptLineCount - w.FirstLine + 1, 0, int(w.Rows));
  if (shown == 0) return {};
  return std::span<const std::string>(lines).subspan(size_t(w.FirstLine), size_t(shown));
}

// Columns count from 1: columns 3 and 4 of "abcdef" are "cd". A start past the end gives an empty
// view, and a short tail gives what is left. The view points into text, so it must not outlive it.
std::string_view Slice(std::string_view text, int from, int width) {
  if (from < 1 || size_t(from) > text.size() || width <= 0) return {};
  return text.substr(size_t(from - 1), size_t(width));
}

void PaintRow(Call& call, int line, int attr) {
  EditorWindow& w = call.w;
  std::string& buffer = call.ed.lineBuffer;
  // Padding to the full width wipes whatever a longer line left in the row.
  buffer.assign(size_t(w.Columns), ' ');
  std::string_view part = Slice(call.LineAt(line), w.FirstColumn, w.Columns);
  std::copy(part.begin(), part.end(), buffer.begin());
  PrintAt(call.con, buffer, w.TextTop + line - w.FirstLine, w.TextLeft, attr);
}

// Unlike PaintRow this adds no padding, so cells beyond the end of the line stay as they were.
void PaintRowCharacters(Call& call, int line) {
  EditorWindow& w = call.w;
  PrintAt(call.con, Slice(call.LineAt(line), w.FirstColumn, w.Columns), w.TextTop + line - w.FirstLine,
          w.TextLeft, 255);
}

void RepaintText(Call& call) {
  EditorWindow& w = call.w;
  CursorOff(call);
  LocateCursor(call.con, w.TextTop, w.TextLeft);
  MouseHide(call.con);
  std::span<const std::string> shown = call.ShownLines();
  if (!shown.empty()) {
    PrintSlicesAtCursor(call.con, shown, int(shown.size()), w.FirstColumn, w.Columns, w.TextAttr);
  }
  // Rows below the last script line have no text to print; LineAt yields an empty line for them,
  // so they are painted blank.
  for (int r = int(shown.size()); r < w.Rows; ++r) PaintRow(call, w.FirstLine + r, w.TextAttr);
  MouseShow(call.con);
}

void ShowRuler(Call& call) {
  EditorWindow& w = call.w;
  const std::string& ruler = call.ed.ruler;
  // The ruler is indexed by the column itself, so its entry 0 is never shown. The check keeps
  // substr from throwing when the view lies beyond the ruler.
  if (size_t(w.FirstColumn) < ruler.size()) {
    std::string_view part = std::string_view(ruler).substr(size_t(w.FirstColumn), size_t(w.Columns));
    PrintAt(call.con, part, w.TextTop - 1, w.TextLeft, kBarAttr);
  }
  call.ed.shownOrigin = w.FirstColumn;
}

void DrawWindowFrame(Call& call) {
  EditorWindow& w = call.w;
  EditorState& ed = call.ed;
  int left = w.TextLeft - 1, right = w.TextLeft + w.Columns, top = w.TextTop - 1;
  int bottom = w.TextTop + w.Rows;
  MouseHide(call.con);
  PutOne(call, kCorner, top, left, ed.frameAttr);
  ShowRuler(call);
  PutOne(call, kRightTop, top, right, ed.frameAttr);
  for (int r = 0; r < w.Rows; ++r) {
    PutOne(call, kVertical, w.TextTop + r, left, ed.frameAttr);
    PaintRow(call, w.FirstLine + r, w.TextAttr);
    PutOne(call, kTrack, w.TextTop + r, right, kBarAttr);
  }
  // The arrows replace track cells laid by the loop, so they must come after it.
  PutOne(call, kUpArrow, w.TextTop, right, kBarAttr);
  PutOne(call, kDownArrow, call.TextBottom(), right, kBarAttr);
  PutOne(call, kBottomLeft, bottom, left, ed.frameAttr);
  PutOne(call, ':', bottom, w.TextLeft + 4, kSeparatorAttr);
  // Columns must be at least 10, or the track length would wrap to a huge size.
  std::string bar = kLeftArrow + std::string(size_t(w.Columns - 10), kTrack) + kRightArrow;
  PrintAt(call.con, bar, bottom, w.TextLeft + 8, kBarAttr);
  PutOne(call, kCorner, bottom, right, ed.frameAttr);
  MouseShow(call.con);
  // The fresh frame holds no numbers or markers; -1 matches no real position, so the next
  // ShowFrameIndicators draws them all without erasing an old marker. The ruler's origin is left
  // alone because ShowRuler has just recorded it.
  ed.shownLine = ed.shownColumn = -1;
  ed.lineMarker = ed.columnMarker = -1;
}

void ShowFrameIndicators(Call& call) {
  EditorWindow& w = call.w;
  EditorState& ed = call.ed;
  if (!w.Framed) return;
  if (w.CurrentLine == ed.shownLine && w.CursorColumn == ed.shownColumn && w.FirstColumn == ed.shownOrigin) {
    return;
  }
  // The cursor stays off until PlaceCursor, which AfterKey calls next.
  CursorOff(call);
  if (w.CurrentLine != ed.shownLine) ShowLineNumber(call);
  if (w.CursorColumn != ed.shownColumn) ShowColumnNumber(call);
  if (w.FirstColumn != ed.shownOrigin) ShowRuler(call);
  ed.shownLine = w.CurrentLine;
  ed.shownColumn = w.CursorColumn;
}

void CursorOff(Call& call) {
  SetCursorLines(call.con, call.ed.cursorHeight - 1, call.ed.cursorHeight, false);
}

void PlaceCursor(Call& call) {
  int h = call.ed.cursorHeight;
  LocateCursor(call.con, call.CursorScreenRow(), call.CursorScreenColumn());
  SetCursorLines(call.con, call.ed.insertFlag == -1 ? h / 2 : h - 1, h, true);
}

}  // namespace pav::editor
