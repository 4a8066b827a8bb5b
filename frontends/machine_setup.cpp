// SPDX-License-Identifier: MIT
#include "frontends/machine_setup.h"

#include <cstdio>
#include <ctime>

#include "machine/pace.h"

namespace pav {

// Turns the common options into machine state: adapter and mouse, display pacing in cycles, and
// the start of a real clock. ResetForOptions sets the mouse fields after the reset so that the
// reset cannot undo them, and VGA is the starting value for an unknown adapter name.
AdapterKind ResetForOptions(Machine& m, const CommonOptions& o) {
  AdapterKind kind = AdapterKind::Vga;
  ParseAdapterKind(o.adapter, kind);
  ResetMachine(m, kind);
  m.mouse.installed = !o.noMouse;
  m.int33Vector = !o.noMouse;
  return kind;
}

bool ParsePace(const std::string& text, Machine& m, std::string& error) {
  double call = kDefaultPaceCallMicros, cell = kDefaultPaceCellMicros;
  if (text == "0" || text == "off") {
    call = cell = 0;
  } else if (!text.empty() && text != "default") {
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%lf,%lf%c", &call, &cell, &tail);
    // One number sets both: "25" gives 25 per call and 25 / 12.5 = 2 per cell.
    if (n == 1) cell = call / 12.5;
    if ((n != 1 && n != 2) || call < 0 || cell < 0 || call > 1e6 || cell > 1e6) {
      error = "--pace takes 0 or CALL_US,CELL_US";
      return false;
    }
  }
  m.paceCallCycles = PaceCycles(call);
  m.paceCellCycles = PaceCycles(cell);
  return true;
}

double LocalSecondsOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const uint64_t day = uint64_t(kTicksPerDay) * kCyclesPerTick;
  uint64_t at = uint64_t(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * kPitHz;
  // Onto the place between two ticks where the headless clock starts.
  const uint64_t phase = (uint64_t(kHeadlessStartSeconds) * kPitHz) % kCyclesPerTick;
  at = at - at % kCyclesPerTick + phase;
  // Adding the phase can pass midnight in the day's last tick; one tick back keeps the result
  // within the day.
  if (at >= day) at -= kCyclesPerTick;
  return double(at) / double(kPitHz);
}

}  // namespace pav
