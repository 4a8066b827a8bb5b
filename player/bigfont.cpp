// SPDX-License-Identifier: MIT
// The big font: BAT, BCHR, BWID, BCOL set the big-font settings of the
// interpreter state, BPRNT writes a line in letters eight rows high made of
// screen cells, one cell run of big-width cells per dot.  The dot patterns
// are the BIOS ROM's 8x8 font at F000:FA6E, eight bytes per code, bit 7
// the leftmost dot.
#include <algorithm>
#include <string>

#include "player/commands.h"
#include "player/keyword_table.h"

namespace pav {

namespace {

constexpr uint16_t kRomSegment = 0xF000, kRomFont = 0xFA6E;
constexpr int kRainbow[8] = {4, 12, 14, 10, 11, 15, 5, 5};
constexpr int kRed = 4;

int16_t Saturate16(long v) { return int16_t(std::clamp<long>(v, -32768, 32767)); }

uint8_t DotRow(Console& con, uint8_t code, int d) {
  return PeekByte(con, kRomSegment, uint16_t(kRomFont + 8 * code + d));
}

// Writes one dot row at (row, column), clipped to the screen: a centred
// line wider than the screen starts left of column 1, and rows past 25
// are not on it.
void WriteDotRow(Console& con, int row, long column, const std::string& dots) {
  if (row < 1 || row > kScreenRows) return;
  long skip = column < 1 ? 1 - column : 0;
  if (skip >= long(dots.size())) return;
  LocateCursor(con, row, int(std::max(column, 1L)));
  WriteText(con, std::string_view(dots).substr(size_t(skip)));
}

void SetForeground(Console& con, int fg) { SetTextColors(con, fg, con.textBg); }

void MessageTooLong(Console& con) {
  LocateCursor(con, 24, 2);
  Beep(con);
  WriteText(con, "MESSAGE TOO LONG");
}

}  // namespace

void CommandBat(Player& p) {
  int16_t v[NumbersOf("BAT")] = {0, 0};
  CommaList(p.state.line, v, NumbersOf("BAT"));
  p.state.big.row = v[0];
  p.state.big.column = v[1];
}

void CommandBchr(Player& p) { p.state.big.character = ValueFromColumn(p.state.line, ColumnOf("BCHR")); }
void CommandBwid(Player& p) { p.state.big.width = ValueFromColumn(p.state.line, ColumnOf("BWID")); }
void CommandBcol(Player& p) { p.state.big.colour = ValueFromColumn(p.state.line, ColumnOf("BCOL")); }

void CommandBprnt(Player& p) {
  Console& con = p.con;
  BigFontSettings& big = p.state.big;
  const std::string text = QuotedText(p.state.line, ColumnOf("BPRNT"));
  const bool rainbow = big.colour == -1;
  SetForeground(con, big.colour >= 0 && big.colour <= 15 ? big.colour : kRed);
  // A width below 1 draws nothing but still moves on by 8 x width.
  const size_t width = size_t(std::clamp<int>(big.width, 0, kScreenColumns));
  const std::string on(width, char(uint8_t(big.character))), off(width, ' ');
  FlushKeyboard(con);
  if (big.column == 0) {
    // 8 dots a letter: the half width is exact, no rounding to choose.
    big.column = Saturate16(41 - long(text.size()) * big.width * 4);
  }
  if (big.row == 0) big.row = 8;
  for (char ch : text) {
    for (int d = 0; d < 8; ++d) {
      if (big.column > kScreenColumns) {
        MessageTooLong(con);
        return;
      }
      uint8_t bits = DotRow(con, uint8_t(ch), d);
      std::string dots;
      for (int b = 7; b >= 0; --b) dots += (bits >> b) & 1 ? on : off;
      WriteDotRow(con, big.row + d, big.column, dots);
      if (rainbow && d < 7) SetForeground(con, kRainbow[d + 1]);
    }
    if (rainbow) SetForeground(con, kRed);
    big.column = Saturate16(long(big.column) + 8L * big.width);
  }
  big.row = 1;
  big.column = 1;
}

}  // namespace pav
