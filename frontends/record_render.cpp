// SPDX-License-Identifier: MIT
// The 720 x 400 text-mode picture.
#include "frontends/record_render.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "machine/romfont.h"

namespace pav {

namespace {

// Turns screen looks into pictures of one palette index per dot, working cell by cell. A full draw
// and a redraw of changes both resolve the blink phase with InPhase and then paint through
// DrawCellLook, so a redrawn picture matches a fresh one as long as it held the earlier screen in
// the earlier phase. The mask table lets a glyph row be painted as one eight-byte store plus the
// ninth dot.
constexpr int kUnderlineLine = 14;  // scan line of the underline

// For each row of a glyph's eight bits, the eight dots as bytes: FFh where
// the bit is set, first dot the highest bit.
constexpr std::array<uint64_t, 256> MakeDotMasks() {
  std::array<uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) {
      // Dot x goes into byte x counted from the low end, so the memcpy in DrawCellLook puts the
      // first dot at the lowest address on a little-endian host. Bits 80h give the mask FFh.
      if (bits & (0x80u >> x)) masks[bits] |= uint64_t(0xFF) << (8 * x);
    }
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kDotMasks = MakeDotMasks();

}  // namespace

void DrawCellLook(Picture& p, int row, int col, const CellLook& look) {
  std::span<const uint8_t> font = RomFont8x16();
  const uint8_t* glyph = font.data() + size_t(look.ch) * kGlyphHeight;
  bool joins = look.ch >= 0xC0 && look.ch <= 0xDF;  // line drawing: 9th dot repeats the 8th
  int x0 = col * kGlyphWidth, y0 = row * kGlyphHeight;
  // The multiplication copies the colour number into all eight bytes: 14 becomes
  // 0E0E0E0E0E0E0E0Eh.
  const uint64_t fg = look.fg * 0x0101010101010101ull, bg = look.bg * 0x0101010101010101ull;
  for (int y = 0; y < kGlyphHeight; ++y) {
    unsigned bits = glyph[y];
    if (look.underline && y == kUnderlineLine) bits = 0xFF;
    // On the underline row bits is already FFh, so the ninth dot is set and underlines of
    // neighbouring cells join.
    unsigned ninth = (joins || (look.underline && y == kUnderlineLine)) ? (bits & 1) : 0;
    uint8_t* line = &p.dots[size_t(y0 + y) * size_t(p.width) + size_t(x0)];
    uint64_t mask = kDotMasks[bits], dots = (fg & mask) | (bg & ~mask);
    std::memcpy(line, &dots, 8);
    line[8] = ninth ? look.fg : look.bg;
  }
}

Picture DrawScreenLook(const ScreenLook& look, bool blinkOn) {
  Picture p;
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    DrawCellLook(p, i / kScreenColumns, i % kScreenColumns, InPhase(look.cells[i], blinkOn));
  }
  return p;
}

CellRect RedrawChanged(Picture& p, const ScreenLook& before, bool blinkBefore,
                       const ScreenLook& after, bool blinkAfter) {
  // The rectangle starts inside out, so the first changed cell sets all four edges, and no change
  // leaves top 25 above bottom -1, which is empty.
  CellRect r{kScreenRows, kScreenColumns, -1, -1};
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    CellLook now = InPhase(after.cells[i], blinkAfter);
    // Comparing the looks in phase means that a mere phase change repaints blinking cells and
    // skips steady ones.
    if (now == InPhase(before.cells[i], blinkBefore)) continue;
    int row = i / kScreenColumns, col = i % kScreenColumns;
    DrawCellLook(p, row, col, now);
    r.top = std::min(r.top, row);
    r.bottom = std::max(r.bottom, row);
    r.left = std::min(r.left, col);
    r.right = std::max(r.right, col);
  }
  return r;
}

}  // namespace pav
