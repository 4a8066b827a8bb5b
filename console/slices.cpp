// SPDX-License-Identifier: MIT
// Direct text output of the editor and the dialogs: texts and slices of text
// arrays written straight into the text buffer, the cursor shape, and the
// small attribute and rectangle arithmetic of the editor.
#include "console/slices.h"

namespace pav {

namespace {

void Ready(Console& con) {
  if (con.segment == 0) DetectAdapter(con);
}

void Put(Console& con, int row, int col, uint8_t ch, int attr) {
  if ((attr & 0xFF) == 255) {
    PutChar(con, row, col, ch);
  } else {
    PutCell(con, row, col, ch, uint8_t(attr));
  }
}

// One slice: positions start - 1 .. start + width - 2 (0-based) of the
// text, written from a screen offset on (offset = 80-column cell number,
// so a slice that passes the right edge goes on in the next row).
void PutSlice(Console& con, long offset, int columns, std::string_view text, int start,
              int width, int attr) {
  long s = long(start) - 1;
  for (int j = 0; j < width; ++j, ++offset) {
    long row = offset / columns + 1;
    if (row > 25) return;
    long p = s + j;
    uint8_t ch = (p >= 0 && p < long(text.size())) ? uint8_t(text[size_t(p)]) : uint8_t(' ');
    if (offset >= 0) Put(con, int(row), int(offset % columns) + 1, ch, attr);
  }
}

// The cursor's cell as an offset, and the screen's column count.
long CursorOffset(Console& con, int& columns) {
  columns = VideoState(con).columns;
  if (columns <= 0) columns = 80;
  return long(CursorRow(con) - 1) * columns + (CursorCol(con) - 1);
}

}  // namespace

void PrintAt(Console& con, std::string_view text, int row, int col, int attr) {
  Ready(con);
  if (text.empty()) return;
  PutSlice(con, long(row - 1) * 80 + (col - 1), 80, text, 1, int(text.size()), attr);
  PaceDraw(*con.m, int(text.size()));
}

void PrintSlicesAtCursor(Console& con, std::span<const std::string> texts, int rows, int start,
                         int width, int attr) {
  Ready(con);
  int columns = 80;
  long at = CursorOffset(con, columns);
  int n = 0;
  for (int i = 0; i < rows && size_t(i) < texts.size(); ++i, ++n) {
    PutSlice(con, at + long(i) * columns, columns, texts[size_t(i)], start, width, attr);
  }
  PaceDraw(*con.m, n * (width > 0 ? width : 0));
}

void PrintRecordSlicesAtCursor(Console& con, std::span<const uint8_t> buffer, int recordLength,
                               int rows, int start, int width, int attr) {
  Ready(con);
  if (recordLength <= 0) return;
  int columns = 80;
  long at = CursorOffset(con, columns);
  int n = 0;
  for (int i = 0; i < rows; ++i, ++n) {
    size_t from = size_t(i) * size_t(recordLength);
    if (from >= buffer.size()) break;
    std::span<const uint8_t> record = buffer.subspan(from).first(
        std::min(size_t(recordLength), buffer.size() - from));
    std::string_view text(reinterpret_cast<const char*>(record.data()), record.size());
    PutSlice(con, at + long(i) * columns, columns, text, start, width, attr);
  }
  PaceDraw(*con.m, n * (width > 0 ? width : 0));
}

int RectCellCount(int top, int left, int bottom, int right) {
  return ((bottom - top + 1) & 0xFF) * ((right - left + 1) & 0xFF);
}

void SplitAttr(int attr, int16_t& fg, int16_t& bg) {
  fg = int16_t((attr & 15) + ((attr & 0x80) ? 16 : 0));
  bg = int16_t((attr & 112) / 16);
}

void SetCursorLines(Console& con, int start, int end, bool visible) {
  Regs r = MakeRegs(0x0100, 0,
                    uint16_t(((start & 0x1F) | (visible ? 0 : 0x20)) << 8 | (end & 0x1F)));
  VideoBios(*con.m, r);
}

}  // namespace pav
