// SPDX-License-Identifier: MIT
// Packed windows, the form a screen library keeps its screens in: four
// bytes top row, left column, bottom row, right column, then the window's
// cells row by row, two bytes each (character, attribute).  07h, k and a
// cell stand for k + 1 equal cells; a literal character 07h is therefore
// written as a run of one.
//
// One walk decodes them for every reader.  The lenient reading (the
// console's UnpackWindow, which the player's SHOW and the library program
// draw with) takes any window that starts at row and column 1 or later
// and gives the cells the bytes hold; the strict reading (the tools) gives
// nothing unless the window is on the 25 x 80 screen and every cell is
// there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/reading.h"

namespace pav {

inline constexpr uint8_t kRunEscape = 0x07;
inline constexpr int kWindowBytes = 4;

struct LibraryWindow {
  int top = 1, left = 1, bottom = 25, right = 80;
};

// A window on the 25 x 80 screen, top <= bottom and left <= right.
bool ValidWindow(const LibraryWindow& w);
// The window a packed window's first four bytes give (at least four).
LibraryWindow WindowOf(std::span<const uint8_t> packed);

// Gives put(row, col, cell) for the cells of a packed window, row by row,
// as the reading takes them.  Returns the bytes the packed window takes,
// 0 when they end before its last cell or the reading refuses its window
// (the lenient reading has given what they hold by then).
template <typename Put>
size_t WalkPackedWindow(std::span<const uint8_t> packed, Reading mode, Put&& put);

// The bytes of a packed window (window bytes and cells), 0 when the strict
// reading refuses it.
size_t PackedLength(std::span<const uint8_t> packed);
// Packs the window of a 2000-cell screen (row stride 80).
std::vector<uint8_t> PackWindow(std::span<const uint16_t> screen, const LibraryWindow& w);
// Decodes a packed window onto a 2000-cell screen by the strict reading,
// leaving the cells outside the window as they are; false, with nothing
// changed, when it refuses the bytes.
bool UnpackCells(std::span<const uint8_t> packed, std::span<uint16_t> screen);

// --- the walk ----------------------------------------------------------------

namespace packed_detail {

bool WindowTaken(const LibraryWindow& w, Reading mode);

// The walk itself, with the window already taken.
template <typename Put>
size_t Walk(std::span<const uint8_t> packed, const LibraryWindow& w, Put&& put) {
  const long width = w.right - w.left + 1;
  const long cells = long(w.bottom - w.top + 1) * width;
  size_t i = kWindowBytes;
  long done = 0;
  while (done < cells) {
    long repeat = 1;
    if (i + 1 < packed.size() && packed[i] == kRunEscape) {
      repeat = packed[i + 1] + 1;
      i += 2;
    }
    if (i + 1 >= packed.size()) return 0;
    uint16_t cell = uint16_t(packed[i] | (packed[i + 1] << 8));
    i += 2;
    for (long k = 0; k < repeat && done < cells; ++k, ++done) {
      put(w.top + int(done / width), w.left + int(done % width), cell);
    }
  }
  return i;
}

}  // namespace packed_detail

template <typename Put>
size_t WalkPackedWindow(std::span<const uint8_t> packed, Reading mode, Put&& put) {
  if (packed.size() < size_t(kWindowBytes)) return 0;
  LibraryWindow w = WindowOf(packed);
  if (!packed_detail::WindowTaken(w, mode)) return 0;
  if (mode == Reading::Strict && packed_detail::Walk(packed, w, [](int, int, uint16_t) {}) == 0) return 0;
  return packed_detail::Walk(packed, w, put);
}

}  // namespace pav
