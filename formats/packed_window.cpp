// SPDX-License-Identifier: MIT
// Packing windows and the checks of the walk (packed_window.h).
#include "formats/packed_window.h"

#include "machine/machine.h"

namespace pav {

namespace packed_detail {

// The lenient reading lets the bottom and right run past the screen, so its callers must check
// cell positions themselves. Both readings refuse an inverted window, which keeps the width at
// least 1 for the divisions in Walk.
bool WindowTaken(const LibraryWindow& w, Reading mode) {
  if (mode == Reading::Strict) return ValidWindow(w);
  return w.top >= 1 && w.left >= 1 && w.top <= w.bottom && w.left <= w.right;
}

}  // namespace packed_detail

bool ValidWindow(const LibraryWindow& w) {
  return w.top >= 1 && w.top <= w.bottom && w.bottom <= kScreenRows && w.left >= 1 &&
         w.left <= w.right && w.right <= kScreenColumns;
}

// Reads four bytes unchecked; WalkPackedWindow tests the size before calling it.
LibraryWindow WindowOf(std::span<const uint8_t> packed) {
  return {packed[0], packed[1], packed[2], packed[3]};
}

size_t PackedLength(std::span<const uint8_t> packed) {
  return WalkPackedWindow(packed, Reading::Strict, [](int, int, uint16_t) {});
}

std::vector<uint8_t> PackWindow(std::span<const uint16_t> screen, const LibraryWindow& w) {
  std::vector<uint8_t> out = {uint8_t(w.top), uint8_t(w.left), uint8_t(w.bottom), uint8_t(w.right)};
  // A bad window yields its four bytes and no cells, which PackedLength then reports as 0.
  if (!ValidWindow(w)) return out;
  const int width = w.right - w.left + 1;
  const int total = (w.bottom - w.top + 1) * width;
  auto cellAt = [&](int n) {
    // For window {5, 20, 10, 60}, 41 cells wide, n = 41 is row 6, column 20, index 419.
    size_t at = size_t(w.top - 1 + n / width) * kScreenColumns + size_t(w.left - 1 + n % width);
    return at < screen.size() ? screen[at] : uint16_t(0);
  };
  for (int n = 0; n < total;) {
    uint16_t cell = cellAt(n);
    int run = 1;
    while (n + run < total && run < 256 && cellAt(n + run) == cell) ++run;
    // A run pays from three cells on; a literal 07h must be escaped anyway.
    if (run >= 3 || (cell & 0xFF) == kRunEscape) {
      out.push_back(kRunEscape);
      out.push_back(uint8_t(run - 1));
    } else {
      // A pair costs four bytes either way, so one cell is written plainly and the loop comes back
      // for the other.
      run = 1;
    }
    out.push_back(uint8_t(cell & 0xFF));
    out.push_back(uint8_t(cell >> 8));
    n += run;
  }
  return out;
}

bool UnpackCells(std::span<const uint8_t> packed, std::span<uint16_t> screen) {
  size_t length = WalkPackedWindow(packed, Reading::Strict, [&](int row, int col, uint16_t cell) {
    size_t at = size_t(row - 1) * kScreenColumns + size_t(col - 1);
    if (at < screen.size()) screen[at] = cell;
  });
  return length != 0;
}

}  // namespace pav
