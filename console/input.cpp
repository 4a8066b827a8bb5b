// SPDX-License-Identifier: MIT
// Mouse, keyboard and the waits: every waiting loop ends up here, which is
// where the frontend gets the chance to present the screen, take events
// and let time pass.
#include "console/console.h"

namespace pav {

namespace {

Regs Mouse(Console& con, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r = MakeRegs(ax, bx, cx, dx);
  MouseDriverCall(*con.m, r);
  return r;
}

}  // namespace

int16_t MouseReset(Console& con) {
  int16_t result = 0;
  bool vector = PeekByte(con, 0, 0xCC) | PeekByte(con, 0, 0xCD) | PeekByte(con, 0, 0xCE) |
                PeekByte(con, 0, 0xCF);
  if (vector) result = int16_t(Mouse(con, 0).ax);
  con.mousePresent = uint8_t(result & 0xFF);
  return result;
}

MouseReading MouseState(Console& con) {
  MouseReading reading;
  if (!con.mousePresent) return reading;
  HostSync(*con.m);
  Regs r = Mouse(con, 3);
  reading.x = int16_t(r.cx);
  reading.y = int16_t(r.dx);
  reading.buttons = r.bx & 7;
  return reading;
}

void MouseShow(Console& con) {
  if (con.mousePresent) Mouse(con, 1);
}

void MouseHide(Console& con) {
  if (con.mousePresent) Mouse(con, 2);
}

void MouseMoveTo(Console& con, int x, int y) {
  if (con.mousePresent) Mouse(con, 4, 0, uint16_t(x), uint16_t(y));
}

bool IsExtendedKeyWord(uint16_t word) {
  uint8_t ch = word & 0xFF, scan = word >> 8;
  // E0h with a scan code is a grey key of the enhanced keyboard; with none
  // it is character 224 typed by its code on the keypad.
  return scan != 0 && (ch == 0 || ch == 0xE0);
}

std::string ReadKey(Console& con) {
  HostSync(*con.m);
  uint16_t w = PopKeyWord(*con.m);
  if (w == 0) return "";
  if (IsExtendedKeyWord(w)) return std::string(1, '\0') + char(w >> 8);
  return std::string(1, char(w & 0xFF));
}

void FlushKeyboard(Console& con) { FlushKeys(*con.m); }

int32_t Ticks(Console& con) {
  HostSync(*con.m);
  return int32_t(TickCount(*con.m));
}

void WaitTicks(Console& con, int n) {
  Machine& m = *con.m;
  for (int i = 0; i < n; ++i) {
    HostSync(m);
    uint8_t low = TickCount(m) & 0xFF;
    while ((TickCount(m) & 0xFF) == low) {
      uint64_t next = (m.cycles / kCyclesPerTick + 1) * kCyclesPerTick;
      HostWaitUntil(m, next);
    }
  }
}

void WaitTicksForInput(Console& con, int n) {
  Machine& m = *con.m;
  for (int i = 0; i < n; ++i) {
    HostSync(m);
    const uint8_t low = uint8_t(Ticks(con) & 0xFF);
    while (uint8_t(Ticks(con) & 0xFF) == low) {
      if (KeyWaiting(m)) {
        // The key is there: the wait goes on as a plain time wait.
        WaitTicks(con, 1);
        break;
      }
      WaitForInput(con, Ticks(con) + 1);
    }
  }
}

namespace {

// The delay loop is the machine's clock: kLoopPassesPerTick passes of it
// fill a tick, on every machine.
constexpr uint32_t kLoopPassesPerTick = 44u * 1000u;

}  // namespace

uint32_t CalibrateDelay(Console& con) {
  // Measure the tick as the original did: from one boundary to the next.
  WaitTicks(con, 1);
  WaitTicks(con, 1);
  return kLoopPassesPerTick;
}

void ShortDelay(Console& con, int n, uint32_t calibration) {
  if (n <= 0) return;
  Machine& m = *con.m;
  HostSync(m);
  // n units of calibration / 44 passes each; a count that was not measured
  // (0) gives the shortest units, as an uncalibrated loop did.
  uint64_t passes = uint64_t(n) * (calibration / 44);
  HostWaitUntil(m, m.cycles + passes * kCyclesPerTick / kLoopPassesPerTick);
}

void WaitForInput(Console& con, int32_t deadlineTicks) {
  Machine& m = *con.m;
  WaitRequest w;
  w.forInput = true;
  if (deadlineTicks >= 0) {
    // The deadline is a tick count of today; turn it into machine time.
    uint64_t dayStart = m.cycles - m.cycles % (uint64_t(kTicksPerDay) * kCyclesPerTick);
    w.hasDeadline = true;
    w.deadline = dayStart + uint64_t(deadlineTicks) * kCyclesPerTick;
    if (w.deadline < m.cycles) w.deadline = m.cycles;
  }
  HostWait(m, w);
}

}  // namespace pav
