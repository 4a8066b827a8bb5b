// SPDX-License-Identifier: MIT
// The text writers.
#include "tools/conv_write.h"

#include <cstdio>

#include "frontends/cp437.h"
#include "tools/conv_sauce.h"

namespace pav {

namespace {

// PC colour numbers in ANSI order (black, red, green, yellow, blue,
// magenta, cyan, white).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint16_t CellAt(std::span<const uint16_t> cells, int i) {
  return size_t(i) < cells.size() ? cells[size_t(i)] : 0x0720;
}

// "ESC [ 0 ; ... m" setting an attribute from nothing, in the 16 colours
// of ANSI art: bold for a bright foreground, blink for bit 7.
std::string AnsiArtSgr(uint8_t attr) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  std::string s = "\x1b[0";
  if (fg & 8) s += ";1";
  if (attr & 0x80) s += ";5";
  s += ";3" + std::to_string(kPcToAnsi[fg & 7]) + ";4" + std::to_string(kPcToAnsi[bg]) + "m";
  return s;
}

std::string ColorSgr(int pc, bool background, ColorDepth depth) {
  if (depth == ColorDepth::TrueColor) {
    const Rgb& c = kVgaPalette[pc & 15];
    return std::string(background ? "48" : "38") + ";2;" + std::to_string(c.r) + ";" +
           std::to_string(c.g) + ";" + std::to_string(c.b);
  }
  if (depth == ColorDepth::Cube256) {
    return std::string(background ? "48" : "38") + ";5;" + std::to_string(Nearest256(kVgaPalette[pc & 15]));
  }
  int base = (pc & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
  return std::to_string(base + kPcToAnsi[pc & 7]);
}

std::string TerminalSgr(uint8_t attr, ColorDepth depth, bool ice) {
  int fg = attr & 15, bg = ice ? (attr >> 4) : ((attr >> 4) & 7);
  std::string s = "\x1b[0;" + ColorSgr(fg, false, depth) + ";" + ColorSgr(bg, true, depth);
  if ((attr & 0x80) && !ice) s += ";5";
  return s + "m";
}

}  // namespace

std::vector<uint8_t> EncodeAnsiArt(std::span<const uint16_t> cells, bool ice) {
  std::string out = "\x1b[0m";
  bool afterFullRow = false;
  for (int row = 0; row < 25; ++row) {
    // Trailing blanks on black need not be written; but after a full row
    // one character must come first, to take the cursor to this row.
    int end = 80;
    while (end > (afterFullRow ? 1 : 0)) {
      uint16_t c = CellAt(cells, row * 80 + end - 1);
      uint8_t ch = c & 0xFF, attr = c >> 8;
      if ((ch != ' ' && ch != 0) || (attr & 0xF0) != 0) break;
      --end;
    }
    afterFullRow = end == 80;
    int pen = -1;
    for (int col = 0; col < end; ++col) {
      uint16_t c = CellAt(cells, row * 80 + col);
      if ((c >> 8) != pen) out += AnsiArtSgr(uint8_t(c >> 8));
      pen = c >> 8;
      uint8_t ch = c & 0xFF;
      // Bytes a reader takes as controls are written as blanks.
      out += char(ch == '\r' || ch == '\n' || ch == '\t' || ch == 0x1A || ch == 0x1B ? ' ' : ch);
    }
    if (pen != -1 && pen != 0x07) out += "\x1b[0m";
    if (end < 80 && row < 24) out += "\r\n";
  }
  out += "\x1b[0m";
  std::vector<uint8_t> bytes(out.begin(), out.end());
  std::vector<uint8_t> sauce = MakeSauce(kSauceCharacter, uint32_t(bytes.size()), ice);
  bytes.insert(bytes.end(), sauce.begin(), sauce.end());
  return bytes;
}

std::string EncodeTerminalText(std::span<const uint16_t> cells, ColorDepth depth, bool ice) {
  std::string out;
  for (int row = 0; row < 25; ++row) {
    int pen = -1;
    for (int col = 0; col < 80; ++col) {
      uint16_t c = CellAt(cells, row * 80 + col);
      if ((c >> 8) != pen) out += TerminalSgr(uint8_t(c >> 8), depth, ice);
      pen = c >> 8;
      out += Cp437Utf8(uint8_t(c & 0xFF));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

std::string EncodeDump(std::span<const uint16_t> cells) {
  std::string out;
  char number[8];
  for (int row = 0; row < 25; ++row) {
    std::snprintf(number, sizeof number, "%02d|", row + 1);
    out += number;
    for (int col = 0; col < 80; ++col) {
      uint8_t ch = CellAt(cells, row * 80 + col) & 0xFF;
      if (ch == 0x00) out += "\u2400";
      else if (ch == 0xFF) out += "\u00A0";
      else out += Cp437Utf8(ch);
    }
    out += "|\n";
  }
  for (int row = 0; row < 25; ++row) {
    std::snprintf(number, sizeof number, "%02d ", row + 1);
    out += number;
    for (int col = 0; col < 80; ++col) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", CellAt(cells, row * 80 + col) >> 8);
      out += hex;
    }
    out += "\n";
  }
  return out;
}

}  // namespace pav
