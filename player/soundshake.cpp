// SPDX-License-Identifier: MIT
// SOUND plays a built-in sound under the script's numbering (script sound
// k is built-in sound k + 5); SHAKE moves the colour display's start
// address one text row on and back, so the picture jumps while the screen
// contents stay as they are.
#include <algorithm>
#include <cmath>

#include "player/commands.h"
#include "player/keyword_table.h"

namespace pav {

namespace {

constexpr uint16_t kCrtIndexPort = 0x3D4, kCrtDataPort = 0x3D5;
constexpr uint8_t kStartHigh = 0x0C, kStartLow = 0x0D;
constexpr int kOneRow = 80;  // cells

void SetDisplayStart(Console& con, int cells) {
  Machine& m = *con.m;
  OutPort(m, kCrtIndexPort, kStartHigh);
  OutPort(m, kCrtDataPort, uint8_t(cells >> 8));
  OutPort(m, kCrtIndexPort, kStartLow);
  OutPort(m, kCrtDataPort, uint8_t(cells & 0xFF));
}

}  // namespace

void CommandSound(Player& p) {
  const std::string& line = p.state.line;
  constexpr size_t kFrom = size_t(ColumnOf("SOUND") - 1);
  double k = NumericReal(line.size() > kFrom ? std::string_view(line).substr(kFrom) : "") + 5;
  // Halves go to the even neighbour (the default rounding mode); numbers
  // far outside the table are no sound at all.
  double n = std::isfinite(k) ? std::nearbyint(std::clamp(k, -1.0, 11.0)) : -1.0;
  PlaySound(p.con, int(n));
}

void CommandShake(Player& p) {
  const int n = ValueOfColumns(p.state.line, ColumnOf("SHAKE"));
  for (int i = 0; i <= n; ++i) {
    SetDisplayStart(p.con, kOneRow);
    WaitTicks(p.con, 1);
    SetDisplayStart(p.con, 0);
    WaitTicks(p.con, 1);
  }
}

}  // namespace pav
