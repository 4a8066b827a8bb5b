// Composing the looks of the cells and drawing them as pixels.
#include "frontends/window/picture.h"

#include <cmath>
#include <span>

#include "console/screenfile.h"
#include "frontends/palette.h"
#include "machine/romfont.h"

namespace pav::window {

namespace {

constexpr double kFrameRate = 70.0;
constexpr double kBlinkHalf = 16 / kFrameRate, kCursorHalf = 8 / kFrameRate;

uint32_t Argb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

std::span<const uint8_t> FontFor(int cellHeight) {
  return cellHeight == 14 ? RomFont8x14() : RomFont8x16();
}

bool GlyphBlank(uint8_t ch, int cellHeight) {
  std::span<const uint8_t> font = FontFor(cellHeight);
  for (int y = 0; y < cellHeight; ++y) {
    if (font[size_t(ch * cellHeight + y)] != 0) return false;
  }
  return true;
}

// The cell of the displayed page under the cursor, or -1.
int CursorCell(const Machine& m) {
  uint8_t page = m.activePage & 7;
  int row = m.cursorPos[page] >> 8, col = m.cursorPos[page] & 0xFF;
  if (col >= kPictureCols) return -1;
  int shown = row * kPictureCols + col - m.crtStart;
  return shown >= 0 && shown < kPictureRows * kPictureCols ? shown : -1;
}

int PointerCell(const Machine& m) {
  if (!m.mouse.installed || m.mouse.level < 0) return -1;
  int row = m.mouse.y / 8, col = m.mouse.x / 8;
  if (row < 0 || row >= kPictureRows || col < 0 || col >= kPictureCols) return -1;
  return row * kPictureCols + col;
}

}  // namespace

std::array<uint32_t, 16> PaletteFor(AdapterKind adapter, const std::string& monoColor) {
  std::array<uint32_t, 16> p{};
  if (!IsMonochromeAdapter(adapter)) {
    for (int i = 0; i < 16; ++i) p[size_t(i)] = Argb(kVgaPalette[size_t(i)].r, kVgaPalette[size_t(i)].g, kVgaPalette[size_t(i)].b);
    return p;
  }
  uint32_t normal = Argb(0x00, 0xC0, 0x00), bright = Argb(0x66, 0xFF, 0x66);
  if (monoColor == "amber") {
    normal = Argb(0xC8, 0x80, 0x00);
    bright = Argb(0xFF, 0xC0, 0x30);
  } else if (monoColor == "white") {
    normal = Argb(0xB0, 0xB0, 0xB0);
    bright = Argb(0xFF, 0xFF, 0xFF);
  }
  for (int i = 0; i < 16; ++i) p[size_t(i)] = i == 0 ? Argb(0, 0, 0) : i < 8 ? normal : bright;
  return p;
}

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
  if (s >= height) return false;
  top = s;
  bottom = e < height ? e : height - 1;
  return true;
}

ScreenLooks ComposeLooks(const Machine& m, const ScreenPhase& phase) {
  ScreenLooks out;
  bool mono = IsMonochromeAdapter(m.adapter);
  out.cellHeight = mono ? 14 : 16;
  out.border = mono ? 0 : (m.border & 0x0F);
  std::vector<uint16_t> cells = DisplayedCells(m);
  int cursor = CursorCell(m), pointer = PointerCell(m);
  int top = 0, bottom = 0;
  bool cursorOn = cursor >= 0 && CursorLines(m.cursorStart, m.cursorEnd, out.cellHeight, mono, top, bottom);
  out.cursorShown = cursorOn;
  for (int i = 0; i < kPictureRows * kPictureCols; ++i) {
    uint8_t ch = cells[size_t(i)] & 0xFF, attr = cells[size_t(i)] >> 8;
    // The text-mode pointer: screen mask 77FFh, cursor mask 7700h.
    if (i == pointer) attr = uint8_t((attr & 0x77) ^ 0x77);
    CellLook look;
    if (mono) {
      look = MonoLookAs<CellLook>(ch, attr);
    } else {
      look.ch = ch;
      look.fg = attr & 0x0F;
      look.bg = (attr >> 4) & 0x07;
    }
    uint8_t cursorColor = mono && look.fg == 0 ? 7 : look.fg;
    bool shows = look.underline || (look.fg != look.bg && !GlyphBlank(ch, out.cellHeight));
    if (!shows) {
      look.fg = look.bg;  // the foreground is not seen: all such cells look alike
    } else if (attr & 0x80) {
      out.anyBlink = true;
      if (!phase.blinkOn) {
        look.fg = look.bg;
        look.underline = false;
      }
    }
    if (look.fg == look.bg && !look.underline) look.ch = ' ';
    if (i == cursor && cursorOn && phase.cursorOn) {
      look.cursorTop = uint8_t(top);
      look.cursorBottom = uint8_t(bottom);
      look.cursorColor = cursorColor;
    }
    out.cells[size_t(i)] = look;
  }
  return out;
}

void DrawCell(Picture& p, int row, int col, const CellLook& look, int cellHeight,
              const std::array<uint32_t, 16>& palette) {
  std::span<const uint8_t> font = FontFor(cellHeight);
  uint32_t fg = palette[look.fg & 15], bg = palette[look.bg & 15];
  uint32_t cursor = palette[look.cursorColor & 15];
  bool lineGraphics = look.ch >= 0xC0 && look.ch <= 0xDF;
  for (int y = 0; y < cellHeight; ++y) {
    uint32_t* line = &p.pixels[size_t(row * cellHeight + y) * size_t(p.width) + size_t(col * kCellWidth)];
    if (y >= look.cursorTop && y <= look.cursorBottom) {
      for (int x = 0; x < kCellWidth; ++x) line[x] = cursor;
      continue;
    }
    unsigned bits = font[size_t(look.ch * cellHeight + y)];
    bits = bits << 1 | (lineGraphics ? (bits & 1) : 0);
    if (look.underline && y == cellHeight - 1) bits = 0x1FF;
    for (int x = 0; x < kCellWidth; ++x) line[x] = (bits >> (8 - x)) & 1 ? fg : bg;
  }
}

Picture RenderPicture(const ScreenLooks& looks, const std::array<uint32_t, 16>& palette) {
  Picture p;
  p.width = kPictureCols * kCellWidth;
  p.height = kPictureRows * looks.cellHeight;
  p.pixels.assign(size_t(p.width) * size_t(p.height), palette[0]);
  for (int r = 0; r < kPictureRows; ++r) {
    for (int c = 0; c < kPictureCols; ++c) {
      DrawCell(p, r, c, looks.cells[size_t(r * kPictureCols + c)], looks.cellHeight, palette);
    }
  }
  return p;
}

ScreenPhase PhaseAt(double seconds) {
  ScreenPhase ph;
  ph.blinkOn = std::fmod(seconds, 2 * kBlinkHalf) < kBlinkHalf;
  ph.cursorOn = std::fmod(seconds, 2 * kCursorHalf) < kCursorHalf;
  return ph;
}

double SecondsToPhaseChange(double seconds, bool cursor) {
  double half = cursor ? kCursorHalf : kBlinkHalf;
  return half - std::fmod(seconds, half);
}

}  // namespace pav::window
