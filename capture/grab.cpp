// SPDX-License-Identifier: MIT
// Model cells to PC cells, and the screen file.
#include "capture/grab.h"

#include <algorithm>
#include <array>

#include "capture/nearest.h"
#include "formats/screen_file.h"
#include "frontends/palette.h"

namespace pav {

namespace {

constexpr int kNoColor = -1;

// The PC colour of each 256-colour index: the colour the terminal frontend
// writes as that index (the 16 ANSI colours and each VGA colour's nearest
// cube or grey entry), else the VGA colour nearest the index's own.
std::array<uint8_t, 256> MakeIndexTable() {
  std::array<int, 256> exact;
  exact.fill(kNoColor);
  for (int k = 15; k >= 0; --k) {
    exact[size_t(AnsiColorFor(k))] = k;
    exact[size_t(Nearest256(kVgaPalette[size_t(k)]))] = k;
  }
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    int pc = exact[size_t(i)] != kNoColor ? exact[size_t(i)] : NearestVga(Xterm256Rgb(i));
    table[size_t(i)] = uint8_t(pc);
  }
  return table;
}

uint8_t CharOf(const VTermScreenCell& cell) {
  uint32_t u = cell.chars[0];
  if (u == 0 || u == kWideRightHalf) return 0x20;
  if (cell.width > 1) return '?';
  size_t count = 1;
  while (count < VTERM_MAX_CHARS_PER_CELL && cell.chars[count] != 0) ++count;
  return Cp437OfCell(cell.chars, count);
}

}  // namespace

uint8_t VgaColorOf(const VTermColor& c, bool background) {
  static const std::array<uint8_t, 256> kIndexTable = MakeIndexTable();
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) {
    return background ? 0 : 7;
  }
  if (VTERM_COLOR_IS_INDEXED(&c)) return kIndexTable[c.indexed.idx];
  return uint8_t(NearestVga(Rgb{c.rgb.red, c.rgb.green, c.rgb.blue}));
}

uint16_t PcCellOf(const VTermScreenCell& cell) {
  uint8_t fg = VgaColorOf(cell.fg, false), bg = VgaColorOf(cell.bg, true);
  if (cell.attrs.reverse) std::swap(fg, bg);
  // Bold brightens the colour the characters are drawn in.
  if (cell.attrs.bold) fg |= 8;
  // Hidden text is drawn in the colour of its background.
  if (cell.attrs.font == kHiddenFont) fg = bg & 7;
  uint8_t attr = uint8_t((fg & 15) | ((bg & 7) << 4) | (cell.attrs.blink ? 0x80 : 0));
  return uint16_t(CharOf(cell) | (attr << 8));
}

GrabbedScreen GrabModel(const ScreenModel& m) {
  GrabbedScreen s;
  s.rows = std::min(m.rows, kGrabMostRows);
  s.cells.assign(size_t(s.rows) * kGrabColumns, uint16_t(0x0720));
  for (int row = 0; row < s.rows; ++row) {
    for (int col = 0; col < std::min(m.cols, kGrabColumns); ++col) {
      s.cells[size_t(row) * kGrabColumns + size_t(col)] = PcCellOf(ModelCell(m, row, col));
    }
  }
  return s;
}

std::vector<uint8_t> GrabbedFileBytes(const GrabbedScreen& screen) {
  return EncodeScreenFileRows(screen.cells, screen.rows, kGrabSegment);
}

}  // namespace pav
