// SPDX-License-Identifier: MIT
// Small helpers, the packed window decoder and the monochrome recolouring.
#include "console/console.h"

namespace pav {

int MakeAttr(int fg, int bg) {
  return (((fg & 16) * 8) + (fg & 15) + ((bg & 7) * 16)) & 0xFF;
}

void FillSequence(std::span<int16_t> dst, int start, int count) {
  for (int i = 0; i < count && size_t(i) < dst.size(); ++i) dst[i] = int16_t(start + i);
}

void MonoAttributes(std::span<uint16_t> cells, int count) {
  for (int i = 0; i < count && size_t(i) < cells.size(); ++i) {
    uint8_t a = cells[i] >> 8;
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
    case 4: return (a & 7) != 7 ? ((a | 0x70) & 0xF8) : (a & 0x8F);
    default: return a;
  }
}

}  // namespace

void UnpackWindow(Console& con, std::span<const uint8_t> packed, std::span<uint16_t> dst, int mode) {
  if (packed.size() < 4) return;
  MouseHide(con);
  int top = packed[0], left = packed[1], bottom = packed[2], right = packed[3];
  int width = con.m ? con.m->columns : 80;
  if (top >= 1 && left >= 1 && top <= bottom && left <= right) {
    long cells = long(bottom - top + 1) * (right - left + 1);
    size_t i = 4;
    long done = 0;
    auto store = [&](uint8_t ch, uint8_t attr) {
      int r = top + int(done / (right - left + 1));
      int c = left + int(done % (right - left + 1));
      size_t at = size_t(r - 1) * width + size_t(c - 1);
      if (at < dst.size()) dst[at] = uint16_t(ch | (ModeAttr(attr, mode) << 8));
      ++done;
    };
    while (done < cells && i + 1 < packed.size()) {
      int repeat = 1;
      if (packed[i] == 0x07) {
        repeat = packed[i + 1] + 1;
        i += 2;
        if (i + 1 >= packed.size()) break;
      }
      uint8_t ch = packed[i], attr = packed[i + 1];
      i += 2;
      for (int k = 0; k < repeat && done < cells; ++k) store(ch, attr);
    }
  }
  MouseShow(con);
}

bool Tracing(const Console& con) { return con.m && con.m->trace; }

}  // namespace pav
