// SPDX-License-Identifier: MIT
// The looks that take nothing: the keyboard buffer's next key (left in
// it), the Shift flags of the BIOS data area, the mouse driver's press
// counter, and the current drive and directory as the file rules map DOS
// onto this system.
#include <cctype>

#include "console/queries.h"

namespace pav {

namespace {

constexpr uint16_t kKeyFlags = 0x17;

}  // namespace

int16_t PeekKey(Console& con) {
  // The host may take events it already has, but a look never waits, so a
  // headless feed hands over no key for it.
  HostSync(*con.m);
  uint16_t w = PeekKeyWord(*con.m);
  // A word of zeros (a keypad code of 0) is no key: reading it gives
  // nothing, so it goes, or a loop that looks and waits would wait on it.
  if (w == 0 && KeyWaiting(*con.m)) PopKeyWord(*con.m);
  if (w == 0) return 0;
  if (IsExtendedKeyWord(w)) return int16_t(-(w >> 8));
  return int16_t(w & 0xFF);
}

int16_t ShiftKeyDown(Console& con) {
  return (PeekByte(con, 0x40, kKeyFlags) & (kShiftLeft | kShiftRight)) ? -1 : 0;
}

void MousePressInfo(Console& con, int button, int16_t& status, int16_t& count, int16_t& x,
                    int16_t& y) {
  status = count = x = y = 0;
  if (!con.mousePresent) return;
  HostSync(*con.m);
  // The driver numbers the buttons from 0: left 0, right 1.
  Regs r = MakeRegs(5, uint16_t(button - 1));
  MouseDriverCall(*con.m, r);
  status = int16_t(r.ax);
  count = int16_t(r.bx);
  x = int16_t(r.cx);
  y = int16_t(r.dx);
}

int16_t DosVersion(Console& con) { return int16_t(con.m->dos.version); }

int16_t CurrentDrive(Console& con) { return DosCurrentDrive(con.m->dos); }

std::string CurrentDirectory(Console& con, std::string_view drive) {
  // Every drive letter stands for the one file system, so each has the
  // same current directory; anything but a letter names no drive.
  if (!drive.empty() && !std::isalpha(static_cast<unsigned char>(drive[0]))) return "";
  return DosCurrentDirectory(con.m->dos, std::string(drive.substr(0, drive.empty() ? 0 : 1)));
}

}  // namespace pav
