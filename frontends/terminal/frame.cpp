// Composing the terminal's frame from the machine's video memory.
#include "frontends/terminal/frame.h"

#include <cmath>
#include <vector>

#include "console/screenfile.h"
#include "frontends/palette.h"

namespace pav {

namespace {

constexpr double kBlinkHalfPeriod = 16.0 / 70.0;  // seconds

}  // namespace

bool IsBlankGlyph(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

bool SameLook(const TermCell& a, const TermCell& b) {
  if (a.bg != b.bg || a.underline != b.underline) return false;
  bool blankA = IsBlankGlyph(a.ch) && !a.underline;
  bool blankB = IsBlankGlyph(b.ch) && !b.underline;
  if (blankA || blankB) return blankA && blankB;
  return a.ch == b.ch && a.fg == b.fg;
}

TermCell TermLook(uint8_t ch, uint8_t attr, bool mono, const ComposeOptions& o) {
  bool blinking = (attr & 0x80) && !o.ice;
  TermCell c;
  if (mono) {
    c = MonoLookAs<TermCell>(ch, attr);
  } else {
    c.ch = ch;
    c.fg = attr & 0x0F;
    c.bg = o.ice ? (attr >> 4) : ((attr >> 4) & 0x07);
  }
  if (blinking && !o.blinkOn) {
    c.ch = ' ';
    c.underline = false;
  }
  return c;
}

TermCursor CursorLook(const Machine& m) {
  TermCursor t;
  uint8_t start = m.cursorStart, end = m.cursorEnd & 0x1F;
  if ((start & 0x20) || (start & 0x1F) > end) return t;  // switched off
  start &= 0x1F;
  // The BIOS keeps the shape in the scan lines of an 8-line cell on colour
  // adapters and of a 14-line one on monochrome ones.
  int height = IsMonochromeAdapter(m.adapter) ? 14 : 8;
  t.block = (end - start + 1) * 2 >= height;
  uint8_t page = m.activePage & 7;
  int absolute = page * (m.pageSize / 2) + (m.cursorPos[page] >> 8) * kScreenCols +
                 (m.cursorPos[page] & 0xFF);
  int shown = absolute - (page * (m.pageSize / 2) + m.crtStart);
  if ((m.cursorPos[page] & 0xFF) >= kScreenCols || shown < 0 ||
      shown >= kScreenRows * kScreenCols) {
    return t;
  }
  t.visible = true;
  t.row = shown / kScreenCols;
  t.col = shown % kScreenCols;
  return t;
}

TermFrame ComposeFrame(const Machine& m, const ComposeOptions& o) {
  TermFrame f;
  bool mono = IsMonochromeAdapter(m.adapter);
  std::vector<uint16_t> cells = DisplayedCells(m);
  int pointer = -1;
  if (o.showPointer && m.mouse.installed && m.mouse.level >= 0) {
    int row = m.mouse.y / 8, col = m.mouse.x / 8;
    if (row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols) {
      pointer = row * kScreenCols + col;
    }
  }
  for (int i = 0; i < kScreenRows * kScreenCols; ++i) {
    uint8_t ch = cells[i] & 0xFF, attr = cells[i] >> 8;
    // The text-mode pointer: screen mask 77FFh, cursor mask 7700h.
    if (i == pointer) attr = (attr & 0x77) ^ 0x77;
    f.cells[i] = TermLook(ch, attr, mono, o);
    bool visibleGlyph = !IsBlankGlyph(ch) || mono;
    if ((attr & 0x80) && !o.ice && visibleGlyph) f.anyBlink = true;
  }
  f.border = mono ? 0 : (m.border & 0x0F);
  f.cursor = CursorLook(m);
  return f;
}

bool BlinkPhaseOn(double seconds) {
  return std::fmod(seconds, 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
}

double SecondsToBlinkChange(double seconds) {
  double into = std::fmod(seconds, kBlinkHalfPeriod);
  return kBlinkHalfPeriod - into;
}

}  // namespace pav
