// SPDX-License-Identifier: MIT
// Composing the looks of the cells and drawing them as pixels.
#include "frontends/window/picture.h"

#include <array>
#include <cstring>
#include <span>

#include "frontends/palette.h"
#include "machine/romfont.h"

namespace pav::window {

namespace {

uint32_t Argb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Every height other than 14 gets the 16-line font. Callers index the glyphs by their own cell
// height, so only 14 and 16 fit the data.
std::span<const uint8_t> FontFor(int cellHeight) {
  return cellHeight == 14 ? RomFont8x14() : RomFont8x16();
}

using Blanks = std::array<bool, 256>;

Blanks MakeBlanks(int cellHeight) {
  Blanks blank{};
  std::span<const uint8_t> font = FontFor(cellHeight);
  for (int ch = 0; ch < 256; ++ch) {
    blank[size_t(ch)] = true;
    // A glyph is cellHeight bytes in a row, one for each scan line, and is blank only when all of
    // them are 0.
    for (int y = 0; y < cellHeight; ++y) blank[size_t(ch)] = blank[size_t(ch)] && font[size_t(ch * cellHeight + y)] == 0;
  }
  return blank;
}

// Which glyphs of the font draw no dot: worked out once for each font,
// since every frame asks it of every cell.
const Blanks& BlankGlyphs(int cellHeight) {
  static const Blanks k14 = MakeBlanks(14), k16 = MakeBlanks(16);
  return cellHeight == 14 ? k14 : k16;
}

// Four dots at a time, in the compiler's vectors (GCC's and Clang's).
using Dots4 = uint32_t __attribute__((vector_size(16)));

// The first eight dots of a cell's row, as the bits of its glyph row
// (the first dot in the high bit of nine) choose.
void DrawEight(uint32_t* line, unsigned bits, uint32_t fg, uint32_t bg) {
  const Dots4 high = {256, 128, 64, 32}, low = {16, 8, 4, 2};
  const Dots4 b = Dots4{} + bits, ink = Dots4{} + (fg ^ bg), paper = Dots4{} + bg;
  Dots4 first = paper ^ (ink & Dots4((b & high) != 0)), second = paper ^ (ink & Dots4((b & low) != 0));
  std::memcpy(line, &first, sizeof first);
  std::memcpy(line + 4, &second, sizeof second);
}

// What drawing a cell's dot rows needs, worked out once for the cell.
struct CellInk {
  int x = 0;  // its first dot in a row of the picture
  uint32_t fg = 0, bg = 0, cursor = 0;
  const uint8_t* glyph = nullptr;  // its font rows
  bool lineGraphics = false, underline = false;
  int cursorTop = 1, cursorBottom = 0, last = 0;
};

CellInk InkOf(const CellLook& look, int col, int cellHeight, const std::array<uint32_t, 16>& palette) {
  CellInk c;
  c.x = col * kCellWidth;
  c.fg = palette[look.fg & 15];
  c.bg = palette[look.bg & 15];
  c.cursor = palette[look.cursorColor & 15];
  c.glyph = FontFor(cellHeight).data() + size_t(look.ch) * size_t(cellHeight);
  c.lineGraphics = look.ch >= 0xC0 && look.ch <= 0xDF;
  c.underline = look.underline;
  c.cursorTop = look.cursorTop;
  c.cursorBottom = look.cursorBottom;
  c.last = cellHeight - 1;
  return c;
}

// Dot row y of a cell, into the picture's row that holds it.
void DrawCellLine(uint32_t* pictureLine, const CellInk& c, int y) {
  uint32_t* line = pictureLine + c.x;
  if (y >= c.cursorTop && y <= c.cursorBottom) {
    for (int x = 0; x < kCellWidth; ++x) line[x] = c.cursor;
    return;
  }
  unsigned bits = c.glyph[y];
  bits = bits << 1 | (c.lineGraphics ? (bits & 1) : 0);
  if (c.underline && y == c.last) bits = 0x1FF;
  DrawEight(line, bits, c.fg, c.bg);
  line[8] = bits & 1 ? c.fg : c.bg;
}

size_t LineStart(const Picture& p, int row, int y, int cellHeight) {
  return size_t(row * cellHeight + y) * size_t(p.width);
}

}  // namespace

std::array<uint32_t, 16> PaletteFor(AdapterKind adapter, const std::string& monoColor) {
  std::array<uint32_t, 16> p{};
  std::array<Rgb, 16> colours = MonitorPalette(adapter, monoColor);
  for (size_t i = 0; i < p.size(); ++i) p[i] = Argb(colours[i].r, colours[i].g, colours[i].b);
  return p;
}

// top and bottom are set only when the result is true.
bool CursorLines(uint8_t start, uint8_t end, int height, bool mono, int& top, int& bottom) {
  if (start & 0x20) return false;
  int s = start & 0x1F, e = end & 0x1F;
  if (s > e) return false;  // the VGA shows no cursor then
  if (!mono && height > 8 && e < 8 && e > 3) {
    int last = height - 1;
    if (s + 2 < e) {
      // A tall shape: the whole cell from its start, or its lower half.
      if (s > 2) s = height / 2;
      e = last;
    } else {
      // The usual thin line at the bottom of the 8-line cell keeps its
      // thickness and sits above the 16-line cell's last line.
      s = s - e + last - 1;
      e = last - 1;
    }
  }
  // A start below the cell leaves nothing to show, while an end below it is just cut to the last
  // line.
  if (s >= height) return false;
  top = s;
  bottom = e < height ? e : height - 1;
  return true;
}

bool LooksToDraw(const ScreenLooks& looks, const ScreenLooks* shown, bool mayWrite, Presented& p) {
  // Both blink answers are given even when nothing is to be drawn, as they describe the frame and
  // not the drawing.
  p.blinks = looks.anyBlink;
  p.cursorBlinks = looks.cursorShown;
  // With nothing changed, pending and wrote keep the values the caller put there.
  if (shown && looks == *shown) return false;
  p.pending = !mayWrite;
  p.wrote = mayWrite;
  return mayWrite;
}

ScreenLooks LooksOf(const pav::ScreenLook& look, const ScreenPhase& phase) {
  ScreenLooks out;
  bool mono = look.mono;
  out.cellHeight = mono ? 14 : 16;
  out.border = look.border;
  // -1 matches no cell index, so a hidden cursor is never placed.
  int cursor = look.cursorVisible ? look.cursorRow * kScreenColumns + look.cursorCol : -1;
  int top = 0, bottom = 0;
  bool cursorOn = cursor >= 0 &&
                  CursorLines(look.cursorShape.start, look.cursorShape.end, out.cellHeight, mono, top, bottom);
  out.cursorShown = cursorOn;
  const Blanks& blank = BlankGlyphs(out.cellHeight);
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    const pav::CellLook& cell = look.cells[size_t(i)];
    CellLook c;
    c.ch = cell.ch;
    c.fg = cell.fg;
    c.bg = cell.bg;
    c.underline = cell.underline;
    // This is taken before the foreground may be replaced below, so a cursor over a blank cell
    // keeps the cell's colour. Black on a monochrome screen becomes 7, or the cursor could not be
    // seen.
    uint8_t cursorColor = mono && c.fg == 0 ? 7 : c.fg;
    bool shows = c.underline || (c.fg != c.bg && !blank[c.ch]);
    if (!shows) {
      c.fg = c.bg;  // the foreground is not seen: all such cells look alike
    } else if (cell.blink) {
      // Set in both phases, but only by cells with something to see, so a blinking space does not
      // make the screen count as blinking.
      out.anyBlink = true;
      if (!phase.blinkOn) {
        c.fg = c.bg;
        c.underline = false;
      }
    }
    // The character makes no difference to the pixels here, so one common value lets such cells
    // compare equal.
    if (c.fg == c.bg && !c.underline) c.ch = ' ';
    // In the off phase the cell keeps its empty cursor range, while cursorShown stays true for the
    // whole screen.
    if (i == cursor && cursorOn && phase.cursorOn) {
      c.cursorTop = uint8_t(top);
      c.cursorBottom = uint8_t(bottom);
      c.cursorColor = cursorColor;
    }
    out.cells[size_t(i)] = c;
  }
  return out;
}

ScreenLooks ComposeLooks(const Machine& m, const ScreenPhase& phase) {
  return LooksOf(LookOfMachine(m, LookFor(m)), phase);
}

void DrawCell(Picture& p, int row, int col, const CellLook& look, int cellHeight,
              const std::array<uint32_t, 16>& palette) {
  CellInk ink = InkOf(look, col, cellHeight, palette);
  for (int y = 0; y < cellHeight; ++y) DrawCellLine(&p.pixels[LineStart(p, row, y, cellHeight)], ink, y);
}

void DrawRowCells(Picture& p, int row, std::span<const CellLook> cells, const bool* which, int cellHeight,
                  const std::array<uint32_t, 16>& palette) {
  std::array<CellInk, kScreenColumns> inks;
  size_t n = 0;
  for (size_t c = 0; c < cells.size() && c < inks.size(); ++c) {
    if (!which || which[c]) inks[n++] = InkOf(cells[c], int(c), cellHeight, palette);
  }
  for (int y = 0; y < cellHeight; ++y) {
    uint32_t* line = &p.pixels[LineStart(p, row, y, cellHeight)];
    for (size_t k = 0; k < n; ++k) DrawCellLine(line, inks[k], y);
  }
}

Picture RenderPicture(const ScreenLooks& looks, const std::array<uint32_t, 16>& palette) {
  Picture p;
  p.width = kScreenColumns * kCellWidth;
  p.height = kScreenRows * looks.cellHeight;
  p.pixels.resize(size_t(p.width) * size_t(p.height));
  for (int r = 0; r < kScreenRows; ++r) {
    auto row = std::span(looks.cells).subspan(size_t(r * kScreenColumns), kScreenColumns);
    DrawRowCells(p, r, row, nullptr, looks.cellHeight, palette);
  }
  return p;
}

}  // namespace pav::window
