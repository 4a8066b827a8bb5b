// SPDX-License-Identifier: MIT
#include "authoring/dialogs/cursor.h"

namespace pav {

namespace {

constexpr uint8_t kCursorOff = 0x20;

}  // namespace

// The shown page goes in BH (page 1 gives BX 0x0100), as function 03h answers for the page it is
// given.
CursorShape ReadCursorShape(Console& con) {
  Regs r = MakeRegs(0x0300, uint16_t(con.m->activePage << 8));
  VideoBios(*con.m, r);
  return CursorShape{r.ch(), r.cl()};
}

void SetCursorShape(Console& con, CursorShape shape) {
  Regs r = MakeRegs(0x0100, 0, uint16_t((shape.start << 8) | shape.end));
  VideoBios(*con.m, r);
}

void HideCursor(Console& con) {
  CursorShape s = ReadCursorShape(con);
  s.start |= kCursorOff;
  SetCursorShape(con, s);
}

void ShowCursor(Console& con) {
  CursorShape s = ReadCursorShape(con);
  s.start &= uint8_t(~kCursorOff);
  SetCursorShape(con, s);
}

void PlaceHiddenCursor(Console& con, int row, int col) {
  LocateCursor(con, row, col);
  HideCursor(con);
}

}  // namespace pav
