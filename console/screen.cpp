// SPDX-License-Identifier: MIT
// Screen operations on the text buffer.  Every operation clips its
// rectangle to the 25 x 80 screen first; an inverted rectangle draws
// nothing.  Source and destination arrays are spans: a copy stops where
// the array ends.
#include <algorithm>

#include "console/console.h"
#include "console/slices.h"

namespace pav {

namespace {

// Edges count from 1 and are inclusive, so a single cell has left equal to right and width 1. The
// width means something only once empty() is false.
struct Clip {
  int top, left, bottom, right;
  bool empty() const { return top > bottom || left > right; }
  int width() const { return right - left + 1; }
};

Clip ClipRect(int top, int left, int bottom, int right) {
  return {std::max(top, 1), std::max(left, 1), std::min(bottom, kScreenRows), std::min(right, kScreenColumns)};
}

// Segment 0 marks a console whose adapter is not yet detected; the drawing entry points call this
// before they touch video memory.
void Ready(Console& con) {
  if (con.segment == 0) DetectAdapter(con);
}

// Byte offset of a cell of a page in video memory.
uint32_t CellOffset(Console& con, int page, int row, int col) {
  Machine& m = *con.m;
  uint32_t start = uint32_t(page) * m.pageSize;
  // With 80 columns, row 2, column 3 of page 0 is byte 160 + 4 = 164. The remainder wraps a high
  // page back into video memory instead of past its end.
  return (start + uint32_t(row - 1) * m.columns * 2 + uint32_t(col - 1) * 2) % kVideoBytes;
}

// A CGA shows snow when written outside retrace: wait for the next one.
void RetraceWait(Console& con) {
  if (con.retracePort == 0) return;
  Machine& m = *con.m;
  // The first loop lets a retrace already under way run out, the second waits for the next to
  // begin. Both give up after 64 reads, so a status bit that never changes cannot hang the
  // drawing.
  for (int i = 0; i < 64 && (InPort(m, con.retracePort) & 1); ++i) {
  }
  for (int i = 0; i < 64 && !(InPort(m, con.retracePort) & 1); ++i) {
  }
}

void WriteCell(Console& con, int page, int row, int col, int ch, int attr) {
  RetraceWait(con);
  uint32_t o = CellOffset(con, page, row, col);
  con.m->video[o] = uint8_t(ch);
  // A negative attribute leaves the cell's colours alone, which PutChar and the blanking loops
  // use.
  if (attr >= 0) con.m->video[o + 1] = uint8_t(attr);
}

uint16_t ReadCell(Console& con, int page, int row, int col) {
  RetraceWait(con);
  uint32_t o = CellOffset(con, page, row, col);
  return uint16_t(con.m->video[o] | (con.m->video[o + 1] << 8));
}

// The pointer is hidden around every direct write and shown again after.
struct PointerHidden {
  Console& con;
  explicit PointerHidden(Console& c) : con(c) { MouseHide(con); }
  // Showing the pointer in the destructor covers early returns too, such as SaveRect leaving when
  // its array is full.
  ~PointerHidden() { MouseShow(con); }
};

int ActivePage(Console& con) { return con.m->activePage; }

void RecolourRect(Console& con, int page, Clip c, int attr) {
  for (int r = c.top; r <= c.bottom; ++r) {
    for (int col = c.left; col <= c.right; ++col) {
      uint32_t o = CellOffset(con, page, r, col);
      RetraceWait(con);
      // Only the odd byte of the cell is written, so the character under the new colour survives.
      con.m->video[o + 1] = uint8_t(attr);
    }
  }
  PaceDraw(*con.m, (c.bottom - c.top + 1) * c.width());
}

}  // namespace

Console MakeConsole(Machine& m) {
  Console con;
  con.m = &m;
  return con;
}

void PutCell(Console& con, int row, int col, uint8_t ch, uint8_t attr) {
  Ready(con);
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenColumns) return;
  WriteCell(con, ActivePage(con), row, col, ch, attr);
}

void PutChar(Console& con, int row, int col, uint8_t ch) {
  Ready(con);
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenColumns) return;
  WriteCell(con, ActivePage(con), row, col, ch, -1);
}

uint16_t GetCell(Console& con, int row, int col) {
  Ready(con);
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenColumns) return 0;
  return ReadCell(con, ActivePage(con), row, col);
}

void DrawFrame(Console& con, int top, int left, int bottom, int right, int style, int attr) {
  // Each row holds the horizontal and vertical line, then the top left, top right, bottom left and
  // bottom right corners.
  static const uint8_t kStyles[4][6] = {
      {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},
      {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},
      {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},
      {0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD},
  };
  Ready(con);
  uint8_t s = uint8_t(style & 0xFF);
  uint8_t piece[6];
  // Styles 1 to 4 pick a row of the table; any other low byte is itself the character for all six
  // pieces, so style 42 draws a frame of asterisks.
  for (int i = 0; i < 6; ++i) piece[i] = (s >= 1 && s <= 4) ? kStyles[s - 1][i] : s;
  int a = (attr & 0xFF) == 255 ? 255 : (attr & 0xFF);
  // PutChar and PutCell drop cells off the screen, so a frame reaching past an edge loses that
  // part and its border is not pulled inwards. Attribute 255 keeps the colours already there.
  auto put = [&](int r, int c, uint8_t ch) {
    if (a == 255) {
      PutChar(con, r, c, ch);
    } else {
      PutCell(con, r, c, ch, uint8_t(a));
    }
  };
  if (bottom < top || right < left) return;
  PointerHidden hidden(con);
  auto edge = [&](int r, uint8_t l, uint8_t rr) {
    put(r, left, l);
    for (int c = left + 1; c <= right - 1; ++c) put(r, c, piece[0]);
    // In a frame one column wide the left piece stands alone; without this test the right corner
    // would overwrite it.
    if (right > left) put(r, right, rr);
  };
  edge(top, piece[2], piece[3]);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    put(r, left, piece[1]);
    if (right > left) put(r, right, piece[1]);
  }
  if (bottom > top) edge(bottom, piece[4], piece[5]);
  // Both edges at full width plus two cells for each row between: 3 rows by 10 columns count 20 +
  // 2 = 22.
  PaceDraw(*con.m, 2 * (right - left + 1) + 2 * std::max(0, bottom - top - 1));
}

void PaintRect(Console& con, int top, int left, int bottom, int right, int attr) {
  Ready(con);
  Clip c = ClipRect(top, left, bottom, right);
  if (c.empty()) return;
  // This paints page 0 whatever page is active and leaves the pointer alone, whereas SetAttrRect
  // works on the active page with the pointer hidden.
  RecolourRect(con, 0, c, attr & 0xFF);
}

void SetAttrRect(Console& con, int top, int left, int bottom, int right, int attr) {
  Ready(con);
  Clip c = ClipRect(top, left, bottom, right);
  if (c.empty()) return;
  PointerHidden hidden(con);
  RecolourRect(con, ActivePage(con), c, attr & 0xFF);
}

void PutRect(Console& con, int top, int left, int bottom, int right, int width,
             std::span<const uint16_t> src) {
  Ready(con);
  if (bottom < top || right < left) return;
  PointerHidden hidden(con);
  int page = ActivePage(con);
  int cells = 0;
  // Only the cells on the screen are visited: a rectangle far larger than
  // the screen costs no more than the screen.
  for (int r = std::max(top, 1); r <= std::min(bottom, kScreenRows); ++r) {
    // The index counts from the unclipped corner, so cells cut off at the top or left still use up
    // their source entries: with top -1 and width 10, screen row 1 starts at entry 20.
    long rowStart = long(r - top) * width;
    for (int c = std::max(left, 1); c <= std::min(right, kScreenColumns); ++c) {
      long i = rowStart + (c - left);
      // A short source leaves the remaining cells as they were, and they are not counted for the
      // pacing.
      if (i < 0 || size_t(i) >= src.size()) continue;
      WriteCell(con, page, r, c, src[i] & 0xFF, src[i] >> 8);
      ++cells;
    }
  }
  PaceDraw(*con.m, cells);
}

void SaveRect(Console& con, int top, int left, int bottom, int right, std::span<uint16_t> dst) {
  Ready(con);
  if (bottom < top || right < left) return;
  PointerHidden hidden(con);
  int page = ActivePage(con);
  size_t i = 0;
  for (int r = top; r <= bottom; ++r) {
    // The index advances for cells off the screen too, which are stored as 0. The array thus keeps
    // the layout of the full rectangle, as RestoreRect expects when it passes right - left + 1 as
    // the width.
    for (int c = left; c <= right; ++c, ++i) {
      if (i >= dst.size()) return;
      dst[i] = (r < 1 || r > kScreenRows || c < 1 || c > kScreenColumns) ? 0 : ReadCell(con, page, r, c);
    }
  }
}

void RestoreRect(Console& con, int top, int left, int bottom, int right,
                 std::span<const uint16_t> src) {
  PutRect(con, top, left, bottom, right, right - left + 1, src);
}

void PrintAtCursor(Console& con, std::string_view text, int attr) {
  Ready(con);
  if (text.empty()) return;
  PointerHidden hidden(con);
  Machine& m = *con.m;
  // The position packs a zero-based row in the high byte and column in the low one: 0x0409 is row
  // 5, column 10. It is only read here, so the cursor stays where it was.
  uint16_t pos = m.cursorPos[m.activePage & 7];
  int row = (pos >> 8) + 1, col = (pos & 0xFF) + 1;
  for (unsigned char ch : text) {
    if (col > kScreenColumns) {
      col = 1;
      ++row;
    }
    // Text running past the last row is dropped; nothing scrolls.
    if (row > kScreenRows) break;
    if ((attr & 0xFF) == 255) {
      PutChar(con, row, col, ch);
    } else {
      PutCell(con, row, col, ch, uint8_t(attr));
    }
    ++col;
  }
  PaceDraw(m, int(text.size()));
}

namespace {

void ShiftRect(Console& con, int top, int left, int bottom, int right, int n, int page,
               bool toLeft) {
  Ready(con);
  Clip c = ClipRect(top, left, bottom, right);
  if (c.empty() || n <= 0) return;
  // Capping n at the width makes a larger shift blank the whole rectangle, and keeps the blanking
  // loops below inside it.
  n = std::min(n, c.width());
  // 255 has to be tested before the mask, which would turn it into page 7.
  if (page == 255) page = ActivePage(con);
  page &= 7;
  PointerHidden hidden(con);
  for (int r = c.top; r <= c.bottom; ++r) {
    if (toLeft) {
      // Copying runs from the side the cells move towards, so each source is read before it is
      // overwritten. For columns 1 to 5 and n 2, columns 3, 4, 5 go to 1, 2, 3, and then 4 and 5
      // get blanks in their old colours.
      for (int col = c.left; col + n <= c.right; ++col) {
        uint16_t w = ReadCell(con, page, r, col + n);
        WriteCell(con, page, r, col, w & 0xFF, w >> 8);
      }
      for (int col = c.right - n + 1; col <= c.right; ++col) WriteCell(con, page, r, col, ' ', -1);
    } else {
      for (int col = c.right; col - n >= c.left; --col) {
        uint16_t w = ReadCell(con, page, r, col - n);
        WriteCell(con, page, r, col, w & 0xFF, w >> 8);
      }
      for (int col = c.left; col < c.left + n; ++col) WriteCell(con, page, r, col, ' ', -1);
    }
  }
  PaceDraw(*con.m, (c.bottom - c.top + 1) * c.width());
}

// Scrolling by whole rows: the rows that stay move first, from the end they
// move towards, then the rows left behind get blanks with their attributes.
void ScrollRect(Console& con, int top, int left, int bottom, int right, int n, int page,
                bool down) {
  Ready(con);
  Clip c = ClipRect(top, left, bottom, right);
  if (c.empty() || n <= 0) return;
  // With n equal to the height no row is left to move, and the blanking covers them all.
  n = std::min(n, c.bottom - c.top + 1);
  if (page == 255) page = ActivePage(con);
  page &= 7;
  auto move = [&](int to, int from) {
    for (int col = c.left; col <= c.right; ++col) {
      uint16_t w = ReadCell(con, page, from, col);
      WriteCell(con, page, to, col, w & 0xFF, w >> 8);
    }
  };
  auto blank = [&](int r) {
    for (int col = c.left; col <= c.right; ++col) WriteCell(con, page, r, col, ' ', -1);
  };
  if (down) {
    // For rows 1 to 6 and n 2, row 6 takes row 4, then 5 takes 3, 4 takes 2 and 3 takes 1.
    // Starting from the top would copy rows already replaced.
    for (int r = c.bottom; r - n >= c.top; --r) move(r, r - n);
    for (int r = c.top; r < c.top + n; ++r) blank(r);
  } else {
    for (int r = c.top; r + n <= c.bottom; ++r) move(r, r + n);
    for (int r = c.bottom - n + 1; r <= c.bottom; ++r) blank(r);
  }
  PaceDraw(*con.m, (c.bottom - c.top + 1) * c.width());
}

}  // namespace

void ShiftRectLeft(Console& con, int top, int left, int bottom, int right, int n, int page) {
  ShiftRect(con, top, left, bottom, right, n, page, true);
}

void ShiftRectRight(Console& con, int top, int left, int bottom, int right, int n, int page) {
  ShiftRect(con, top, left, bottom, right, n, page, false);
}

void ScrollRectDown(Console& con, int top, int left, int bottom, int right, int n, int page) {
  ScrollRect(con, top, left, bottom, right, n, page, true);
}

void ScrollRectUp(Console& con, int top, int left, int bottom, int right, int n, int page) {
  ScrollRect(con, top, left, bottom, right, n, page, false);
}

}  // namespace pav
