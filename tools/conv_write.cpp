// SPDX-License-Identifier: MIT
// The text writers.
#include "tools/conv_write.h"

#include <cstdio>

#include "frontends/cp437.h"
#include "tools/conv_bin.h"
#include "tools/conv_sauce.h"

namespace pav {

namespace {

// PC colour numbers in ANSI order (black, red, green, yellow, blue,
// magenta, cyan, white).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint16_t CellAt(std::span<const uint16_t> cells, int i) {
  return size_t(i) < cells.size() ? cells[size_t(i)] : 0x0720;
}

// The SGR sequence that takes the reader's pen from attribute a to b, in
// the 16 colours of ANSI art (bold a bright foreground, blink bit 7): the
// changed parts alone where nothing must be switched off, or a reset and
// what b needs, whichever is shorter.
std::string AnsiArtSgr(uint8_t a, uint8_t b) {
  auto fg = [](uint8_t x) { return kPcToAnsi[x & 7]; };
  auto bg = [](uint8_t x) { return kPcToAnsi[(x >> 4) & 7]; };
  std::string reset = "\x1b[0";
  if (b & 0x08) reset += ";1";
  if (b & 0x80) reset += ";5";
  if (fg(b) != 7) reset += ";3" + std::to_string(fg(b));
  if (bg(b) != 0) reset += ";4" + std::to_string(bg(b));
  reset += "m";
  if ((a & 0x08 && !(b & 0x08)) || (a & 0x80 && !(b & 0x80))) return reset;
  std::string parts;
  auto add = [&](const std::string& p) { parts += (parts.empty() ? "" : ";") + p; };
  if (b & 0x08 && !(a & 0x08)) add("1");
  if (b & 0x80 && !(a & 0x80)) add("5");
  if (fg(a) != fg(b)) add("3" + std::to_string(fg(b)));
  if (bg(a) != bg(b)) add("4" + std::to_string(bg(b)));
  std::string step = "\x1b[" + parts + "m";
  return step.size() < reset.size() ? step : reset;
}

long SgrBytes(int from, int to) { return from == to ? 0 : long(AnsiArtSgr(uint8_t(from), uint8_t(to)).size()); }

// Bytes a reader takes as controls, written as blanks.
bool IsControlByte(uint8_t ch) { return ch == '\r' || ch == '\n' || ch == '\t' || ch == 0x1A || ch == 0x1B; }

// The end of a row's cells worth writing: the cells after it are blanks
// grey on black, as a reader leaves what it is not given.
int RowEnd(std::span<const uint16_t> cells, int row, int least) {
  int end = 80;
  while (end > least && CellAt(cells, row * 80 + end - 1) == 0x0720) --end;
  return end;
}

// One row's cells, the pen carried from the row before.  A run of blanks
// grey on black is skipped with a cursor move when that is shorter than
// writing it (with the colour changes it needs).
void PutAnsiRow(std::span<const uint16_t> cells, int row, int end, bool mayMoveFirst, int& pen,
                std::string& out) {
  for (int col = 0; col < end;) {
    int run = 0;
    while (col + run < end && CellAt(cells, row * 80 + col + run) == 0x0720) ++run;
    if (run > 0 && (col > 0 || mayMoveFirst)) {
      uint8_t next = uint8_t(CellAt(cells, row * 80 + col + run) >> 8);
      long spaces = long(run) + SgrBytes(pen, 0x07) + SgrBytes(0x07, next) - SgrBytes(pen, next);
      std::string move = "\x1b[" + std::to_string(run) + "C";
      if (long(move.size()) < spaces) {
        out += move;
        col += run;
        continue;
      }
    }
    uint16_t c = CellAt(cells, row * 80 + col);
    if ((c >> 8) != pen) out += AnsiArtSgr(uint8_t(pen), uint8_t(c >> 8));
    pen = c >> 8;
    uint8_t ch = c & 0xFF;
    out += char(IsControlByte(ch) ? ' ' : ch);
    ++col;
  }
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
  int last = 24;
  while (last >= 0 && RowEnd(cells, last, 0) == 0) --last;
  std::string out;
  int pen = 0x07;  // a reader's pen before the first sequence
  bool afterFullRow = false;
  for (int row = 0; row <= last; ++row) {
    // After a full row the cursor waits past its end: one character must
    // come first to take it to this row (a cursor move would stay behind).
    int end = RowEnd(cells, row, afterFullRow ? 1 : 0);
    PutAnsiRow(cells, row, end, !afterFullRow, pen, out);
    afterFullRow = end == 80;
    if (end < 80 && row < last) out += "\r\n";
  }
  if (pen != 0x07) out += "\x1b[0m";
  std::vector<uint8_t> bytes(out.begin(), out.end());
  std::vector<uint8_t> sauce = MakeSauce(kSauceCharacter, uint32_t(bytes.size()), ice && UsesBit7(cells));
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
