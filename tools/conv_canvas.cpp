// SPDX-License-Identifier: MIT
// Canvas growth and the cut to one screen.
#include "tools/conv_canvas.h"

#include <cstdio>

namespace pav {

int CanvasRows(const Canvas& c) {
  return c.width > 0 ? int(c.cells.size() / size_t(c.width)) : 0;
}

void EnsureRows(Canvas& c, int rows) {
  size_t want = size_t(rows) * size_t(c.width);
  if (c.cells.size() < want) c.cells.resize(want, kBlankCell);
}

uint16_t& CanvasCell(Canvas& c, int row, int col) {
  EnsureRows(c, row + 1);
  return c.cells[size_t(row) * size_t(c.width) + size_t(col)];
}

bool ParseCanvasOffset(const std::string& text, CanvasOffset& out) {
  int rows = 0, cols = 0, used = 0;
  if (std::sscanf(text.c_str(), "%d%n", &rows, &used) != 1) return false;
  if (size_t(used) < text.size()) {
    int more = 0;
    if (std::sscanf(text.c_str() + used, ",%d%n", &cols, &more) != 1) return false;
    used += more;
  }
  if (size_t(used) != text.size() || rows < 0 || cols < 0) return false;
  if (rows > kMaxCanvasRows || cols > kMaxCanvasWidth) return false;
  out = {rows, cols};
  return true;
}

std::vector<uint16_t> CutScreen(const Canvas& c, const CanvasOffset& offset) {
  std::vector<uint16_t> screen(2000, kBlankCell);
  int rows = CanvasRows(c);
  for (int r = 0; r < 25; ++r) {
    int sr = r + offset.rows;
    if (sr >= rows) break;
    for (int col = 0; col < 80; ++col) {
      int sc = col + offset.cols;
      if (sc >= c.width) break;
      screen[size_t(r * 80 + col)] = c.cells[size_t(sr) * size_t(c.width) + size_t(sc)];
    }
  }
  return screen;
}

}  // namespace pav
