// Cell looks and the 720 x 400 text-mode picture.
#include "frontends/record_render.h"

#include <algorithm>
#include <cmath>

#include "console/screenfile.h"
#include "frontends/palette.h"
#include "machine/romfont.h"

namespace pav {

namespace {

constexpr int kUnderlineLine = 14;                // scan line of the underline

bool BlankGlyph(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

int PointerCell(const Machine& m) {
  if (!m.mouse.installed || m.mouse.level < 0) return -1;
  int row = m.mouse.y / 8, col = m.mouse.x / 8;
  if (row < 0 || row >= kLookRows || col < 0 || col >= kLookCols) return -1;
  return row * kLookCols + col;
}

void SetCursor(const Machine& m, ShownState& s) {
  uint8_t start = m.cursorStart, end = m.cursorEnd & 0x1F;
  if ((start & 0x20) || (start & 0x1F) > end) return;  // switched off
  int page = m.activePage & 7;
  int col = m.cursorPos[page] & 0xFF, row = m.cursorPos[page] >> 8;
  int shown = row * kLookCols + col - m.crtStart;
  if (col >= kLookCols || shown < 0 || shown >= kLookRows * kLookCols) return;
  s.cursorVisible = true;
  s.cursorRow = shown / kLookCols;
  s.cursorCol = shown % kLookCols;
}

}  // namespace

CellLook LookOfCell(uint8_t ch, uint8_t attr, const LookOptions& o) {
  CellLook c;
  if (o.mono) {
    c = MonoLookAs<CellLook>(ch, attr);
  } else {
    c.ch = ch;
    c.fg = attr & 0x0F;
    c.bg = o.ice ? (attr >> 4) : ((attr >> 4) & 0x07);
  }
  c.blink = (attr & 0x80) && !o.ice && (!BlankGlyph(ch) || c.underline);
  return c;
}

CellLook InPhase(const CellLook& look, bool blinkOn) {
  if (!look.blink || blinkOn) return look;
  CellLook off = look;
  off.ch = ' ';
  off.underline = false;
  return off;
}

ScreenLook LookOfCells(std::span<const uint16_t> cells, const LookOptions& o) {
  ScreenLook look;
  for (size_t i = 0; i < look.cells.size(); ++i) {
    uint16_t cell = i < cells.size() ? cells[i] : 0x0720;
    look.cells[i] = LookOfCell(uint8_t(cell & 0xFF), uint8_t(cell >> 8), o);
    look.anyBlink = look.anyBlink || look.cells[i].blink;
  }
  return look;
}

ShownState ShownStateOf(const Machine& m) {
  ShownState s;
  s.cells = DisplayedCells(m);
  s.pointer = PointerCell(m);
  SetCursor(m, s);
  return s;
}

ScreenLook LookOfShown(const ShownState& s, const LookOptions& o) {
  ScreenLook look;
  if (s.pointer >= 0 && size_t(s.pointer) < s.cells.size()) {
    // The text-mode pointer: screen mask 77FFh, cursor mask 7700h.
    std::vector<uint16_t> cells = s.cells;
    cells[size_t(s.pointer)] = uint16_t((cells[size_t(s.pointer)] & 0x77FF) ^ 0x7700);
    look = LookOfCells(cells, o);
  } else {
    look = LookOfCells(s.cells, o);
  }
  look.cursorVisible = s.cursorVisible;
  look.cursorRow = s.cursorRow;
  look.cursorCol = s.cursorCol;
  return look;
}

ScreenLook LookOfMachine(const Machine& m, const LookOptions& o) { return LookOfShown(ShownStateOf(m), o); }

bool BlinkOnAt(double seconds) {
  return long(std::floor(seconds / kBlinkHalfPeriod)) % 2 == 0;
}

long NextBlinkChange(double seconds) { return long(std::floor(seconds / kBlinkHalfPeriod)) + 1; }

void DrawCellLook(Picture& p, int row, int col, const CellLook& look) {
  std::span<const uint8_t> font = RomFont8x16();
  const uint8_t* glyph = font.data() + size_t(look.ch) * kGlyphHeight;
  bool joins = look.ch >= 0xC0 && look.ch <= 0xDF;  // line drawing: 9th dot repeats the 8th
  int x0 = col * kGlyphWidth, y0 = row * kGlyphHeight;
  for (int y = 0; y < kGlyphHeight; ++y) {
    unsigned bits = glyph[y];
    if (look.underline && y == kUnderlineLine) bits = 0xFF;
    unsigned ninth = (joins || (look.underline && y == kUnderlineLine)) ? (bits & 1) : 0;
    uint8_t* line = &p.dots[size_t(y0 + y) * size_t(p.width) + size_t(x0)];
    for (int x = 0; x < 8; ++x) line[x] = (bits & (0x80u >> x)) ? look.fg : look.bg;
    line[8] = ninth ? look.fg : look.bg;
  }
}

Picture DrawScreenLook(const ScreenLook& look, bool blinkOn) {
  Picture p;
  for (int i = 0; i < kLookRows * kLookCols; ++i) {
    DrawCellLook(p, i / kLookCols, i % kLookCols, InPhase(look.cells[i], blinkOn));
  }
  return p;
}

CellRect RedrawChanged(Picture& p, const ScreenLook& before, bool blinkBefore,
                       const ScreenLook& after, bool blinkAfter) {
  CellRect r{kLookRows, kLookCols, -1, -1};
  for (int i = 0; i < kLookRows * kLookCols; ++i) {
    CellLook now = InPhase(after.cells[i], blinkAfter);
    if (now == InPhase(before.cells[i], blinkBefore)) continue;
    int row = i / kLookCols, col = i % kLookCols;
    DrawCellLook(p, row, col, now);
    r.top = std::min(r.top, row);
    r.bottom = std::max(r.bottom, row);
    r.left = std::min(r.left, col);
    r.right = std::max(r.right, col);
  }
  return r;
}

}  // namespace pav
