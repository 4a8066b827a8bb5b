// SPDX-License-Identifier: MIT
// Canvas growth and the cut to one screen.
#include "tools/conv_canvas.h"

#include <algorithm>
#include <cstdio>

#include "machine/romfont.h"

namespace pav {

// Keeps a canvas as whole rows that grow downward, cuts the 80 x 25 screen out of it, and maps a
// file's palette to VGA attributes. The row count is not stored but derived from the number of
// cells and the width, so the width has to be set before rows are added. The cells and the
// optional colours are parallel layers, and one template cuts both so that they stay aligned.
int CanvasRows(const Canvas& c) {
  return c.width > 0 ? int(c.cells.size() / size_t(c.width)) : 0;
}

void EnsureRows(Canvas& c, int rows) {
  size_t want = size_t(rows) * size_t(c.width);
  // Only grows: a canvas that is already taller keeps its rows.
  if (c.cells.size() < want) c.cells.resize(want, kBlankCell);
}

uint16_t& CanvasCell(Canvas& c, int row, int col) {
  EnsureRows(c, row + 1);
  // The reference points into the vector, so a later call that grows the canvas can leave it
  // dangling.
  return c.cells[size_t(row) * size_t(c.width) + size_t(col)];
}

bool ParseCanvasOffset(const std::string& text, CanvasOffset& out) {
  int rows = 0, cols = 0, used = 0;
  // The %n stores how many characters were read. For "12,5" used becomes 2, the second scan starts
  // at the comma and adds 2, and the total of 4 matches the length.
  if (std::sscanf(text.c_str(), "%d%n", &rows, &used) != 1) return false;
  if (size_t(used) < text.size()) {
    int more = 0;
    if (std::sscanf(text.c_str() + used, ",%d%n", &cols, &more) != 1) return false;
    used += more;
  }
  // Refuses text left over after the numbers, as in "12,5x"; out is written only once everything
  // has passed.
  if (size_t(used) != text.size() || rows < 0 || cols < 0) return false;
  if (rows > kMaxCanvasRows || cols > kMaxCanvasWidth) return false;
  out = {rows, cols};
  return true;
}

namespace {

// The 80 x 25 part of a layer of the canvas (cells or colours).
template <class T>
std::vector<T> Cut(const Canvas& c, const std::vector<T>& layer, const CanvasOffset& offset, T blank) {
  // Starts out blank, so the loops can simply stop at the edge of the canvas.
  std::vector<T> screen(2000, blank);
  int rows = CanvasRows(c);
  for (int r = 0; r < 25; ++r) {
    int sr = r + offset.rows;
    if (sr >= rows) break;
    for (int col = 0; col < 80; ++col) {
      int sc = col + offset.cols;
      size_t at = size_t(sr) * size_t(c.width) + size_t(sc);
      // Without the width test a narrow canvas would go on into its next row; the size test covers
      // a colour layer shorter than the cells.
      if (sc >= c.width || at >= layer.size()) break;
      screen[size_t(r * 80 + col)] = layer[at];
    }
  }
  return screen;
}

}  // namespace

std::vector<uint16_t> CutScreen(const Canvas& c, const CanvasOffset& offset) {
  return Cut(c, c.cells, offset, kBlankCell);
}

std::vector<CellColours> CutColours(const Canvas& c, const CanvasOffset& offset) {
  if (c.colours.empty()) return {};
  return Cut(c, c.colours, offset, CellColours{});
}

std::string OwnFontNote(std::span<const uint8_t> font, int height) {
  // For other heights there is no font to compare with, and all 256 glyphs count as different.
  std::span<const uint8_t> pc = height == 16 ? RomFont8x16() : height == 14 ? RomFont8x14()
                              : height == 8  ? RomFont8x8()  : std::span<const uint8_t>{};
  int differ = 0;
  for (size_t g = 0; g < 256; ++g) {
    size_t at = g * size_t(height);
    bool same = pc.size() == 256 * size_t(height) && font.size() >= at + size_t(height) &&
                std::equal(font.begin() + long(at), font.begin() + long(at + size_t(height)), pc.begin() + long(at));
    differ += same ? 0 : 1;
  }
  if (differ == 0) return "";
  return "its own font is ignored (" + std::to_string(differ) +
         " of 256 glyphs differ from the PC's, which the screen shows)";
}

Rgb SixBitRgb(uint8_t r, uint8_t g, uint8_t b) {
  // The top two bits are repeated at the bottom so that the range is filled: 63 becomes 255, and
  // 42 becomes 170.
  auto level = [](uint8_t v) { return uint8_t((v & 0x3F) << 2 | (v & 0x3F) >> 4); };
  return {level(r), level(g), level(b)};
}

uint8_t NearestAttribute(const CellColours& colours, bool ice) {
  int fg = NearestVga(colours.fg), bg = NearestVga(colours.bg, ice ? 16 : 8);
  // Background 9 with foreground 15 gives 9Fh: its low three bits go to bits 4-6, its bit 3 to bit
  // 7.
  return uint8_t((bg & 7) << 4 | (bg & 8) << 4 | fg);
}

void ApplyPalette(Canvas& c, const Palette16& palette) {
  bool own = palette != kVgaPalette;
  if (own) c.colours.assign(c.cells.size(), CellColours{});
  for (size_t i = 0; i < c.cells.size(); ++i) {
    uint8_t attr = uint8_t(c.cells[i] >> 8);
    // Without iCE colours bit 7 means blink and must not pick a palette entry.
    int bg = c.ice ? attr >> 4 : (attr >> 4) & 7;
    CellColours colours{palette[attr & 15], palette[size_t(bg)], true};
    uint8_t nearest = NearestAttribute(colours, c.ice);
    if (!c.ice) nearest = uint8_t(nearest | (attr & 0x80));  // blink stays
    c.cells[i] = uint16_t((c.cells[i] & 0xFF) | nearest << 8);
    if (own) c.colours[i] = colours;
  }
}

}  // namespace pav
