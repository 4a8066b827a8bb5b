// SPDX-License-Identifier: MIT
// Ordinary text output, as the runtime's PRINT, COLOR, CLS and LOCATE give
// it: characters at the cursor in the text colours, the cursor moving on.
#include "console/console.h"

namespace pav {

namespace {

void SetCursor(Console& con, int row, int col) {
  Regs r = MakeRegs(0x0200, uint16_t(con.m->activePage << 8), 0, uint16_t(((row - 1) << 8) | (col - 1)));
  VideoBios(*con.m, r);
}

}  // namespace

void SetTextColors(Console& con, int fg, int bg) {
  con.textFg = int16_t(fg);
  con.textBg = int16_t(bg);
}

int TextAttr(const Console& con) { return MakeAttr(con.textFg, con.textBg); }

void ClearScreen(Console& con) {
  uint16_t blank = uint16_t(' ' | (TextAttr(con) << 8));
  std::vector<uint16_t> screen(kScreenCells, blank);
  PutRect(con, 1, 1, kScreenRows, kScreenColumns, kScreenColumns, screen);
  SetCursor(con, 1, 1);
}

void LocateCursor(Console& con, int row, int col) {
  if (con.segment == 0) DetectAdapter(con);
  SetCursor(con, Clamp(row, 1, 25), Clamp(col, 1, 80));
}

int CursorRow(Console& con) { return (con.m->cursorPos[con.m->activePage & 7] >> 8) + 1; }

int CursorCol(Console& con) { return (con.m->cursorPos[con.m->activePage & 7] & 0xFF) + 1; }

void WriteText(Console& con, std::string_view text) {
  int row = CursorRow(con), col = CursorCol(con);
  uint8_t attr = uint8_t(TextAttr(con));
  for (unsigned char ch : text) {
    if (row > 25) break;
    PutCell(con, row, col, ch, attr);
    if (++col > 80) {
      col = 1;
      ++row;
    }
  }
  PaceDraw(*con.m, int(text.size()));
  // The cursor stays on the screen: after the last cell it rests there.
  if (row > 25) {
    row = 25;
    col = 80;
  }
  SetCursor(con, row, col);
}

void SetCursorVisible(Console& con, bool visible) {
  Machine& m = *con.m;
  bool mono = IsMonochromeAdapter(m.adapter);
  Regs r = MakeRegs(0x0100, 0, visible ? uint16_t(mono ? 0x0B0C : 0x0607) : 0x2000);
  VideoBios(m, r);
}

void SetBorder(Console& con, int colour) {
  Regs r = MakeRegs(0x0B00, uint16_t(colour & 0x0F));
  VideoBios(*con.m, r);
}

}  // namespace pav
