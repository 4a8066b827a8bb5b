// SPDX-License-Identifier: MIT
// Small helpers, unpacking windows and the monochrome recolouring.
#include "console/console.h"
#include "formats/packed_window.h"

namespace pav {

// The 16 of a 0 to 31 foreground becomes the blink bit (16 * 8 = 128): fg 30 on bg 1 gives 128 +
// 14 + 16 = 0x9E.
int MakeAttr(int fg, int bg) {
  return (((fg & 16) * 8) + (fg & 15) + ((bg & 7) * 16)) & 0xFF;
}

void FillSequence(std::span<int16_t> dst, int start, int count) {
  for (int i = 0; i < count && size_t(i) < dst.size(); ++i) dst[i] = int16_t(start + i);
}

void MonoAttributes(std::span<uint16_t> cells, int count) {
  for (int i = 0; i < count && size_t(i) < cells.size(); ++i) {
    uint8_t a = cells[i] >> 8;
    // Only a foreground with some of its low three bits set turns white, keeping blink and
    // intensity: 0x1E becomes 0x0F, while 0x70 stays.
    if (a & 7) a = (a & 0x8F) | 0x07;
    cells[i] = uint16_t((cells[i] & 0xFF) | (a << 8));
  }
}

namespace {

uint8_t ModeAttr(uint8_t a, int mode) {
  switch (mode) {
    case 1: return (a & 0x8F) | 0x07;
    case 2: return (a | 0x70) & 0xF8;
    case 3: return (a & 7) ? ((a & 0x8F) | 0x07) : (a | 0x70);
    // Mode 3 turns a zero foreground into reverse video instead of leaving it: 0x10 becomes 0x70.
    case 4: return (a & 7) != 7 ? ((a | 0x70) & 0xF8) : (a & 0x8F);
    default: return a;
  }
}

}  // namespace

void UnpackWindow(Console& con, std::span<const uint8_t> packed, std::span<uint16_t> dst, int mode) {
  // Leaving before MouseHide keeps the hide and show calls paired.
  if (packed.size() < size_t(kWindowBytes)) return;
  MouseHide(con);
  const size_t width = size_t(con.m ? con.m->columns : 80);
  WalkPackedWindow(packed, Reading::Lenient, [&](int row, int col, uint16_t cell) {
    // Rows and columns count from 1, so at 80 columns row 2, column 3 is cell 82.
    size_t at = size_t(row - 1) * width + size_t(col - 1);
    if (at < dst.size()) dst[at] = uint16_t((cell & 0xFF) | (ModeAttr(uint8_t(cell >> 8), mode) << 8));
  });
  MouseShow(con);
}

bool Tracing(const Console& con) { return con.m && con.m->trace; }

}  // namespace pav
