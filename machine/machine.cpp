// SPDX-License-Identifier: MIT
// Set-up, the timer, the host calls and the trace of the emulated machine.
#include "machine/machine.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace pav {

namespace {

const struct {
  const char* name;
  AdapterKind kind;
} kAdapterNames[] = {{"vga", AdapterKind::Vga},
                     {"ega", AdapterKind::Ega},
                     {"cga", AdapterKind::Cga},
                     {"mda", AdapterKind::Mda},
                     {"hercules", AdapterKind::Hercules}};

}  // namespace

const char* AdapterName(AdapterKind kind) {
  // Searches the same table as ParseAdapterKind, so the two stay inverse to each other.
  for (const auto& n : kAdapterNames) {
    if (n.kind == kind) return n.name;
  }
  return "vga";
}

// The match is exact, case included, and out is left untouched when it fails.
bool ParseAdapterKind(const std::string& text, AdapterKind& out) {
  for (const auto& n : kAdapterNames) {
    if (text == n.name) {
      out = n.kind;
      return true;
    }
  }
  return false;
}

bool IsMonochromeAdapter(AdapterKind kind) {
  return kind == AdapterKind::Mda || kind == AdapterKind::Hercules;
}

// Only the adapter, the mode and cursor shape, the CRT port and video memory are set; the clock,
// the keys and the cursor positions stay as they are.
void ResetMachine(Machine& m, AdapterKind kind) {
  m.adapter = kind;
  bool mono = IsMonochromeAdapter(kind);
  m.videoMode = mono ? 7 : 3;
  m.crtPortLow = mono ? 0xB4 : 0xD4;
  m.cursorStart = mono ? 11 : 6;
  m.cursorEnd = mono ? 12 : 7;
  m.video.fill(0);
  // A text screen after a mode set: blanks in light grey on black.
  for (int i = 0; i < kVideoBytes; i += 2) {
    m.video[i] = ' ';
    m.video[i + 1] = 0x07;
  }
}

uint32_t TickCount(const Machine& m) {
  // Only the result wraps at midnight; m.cycles itself keeps counting.
  return static_cast<uint32_t>((m.cycles / kCyclesPerTick) % kTicksPerDay);
}

uint32_t HundredthsOfDay(const Machine& m) {
  uint64_t day = m.cycles % (uint64_t(kTicksPerDay) * kCyclesPerTick);
  // Multiplying first keeps the fraction, and a day's cycles times 100 fit easily in 64 bits. One
  // tick, 65536 cycles, gives 5.
  return static_cast<uint32_t>(day * 100 / kPitHz);
}

// startCycles is not moved along, so TicksSinceStart is meaningful only once startCycles has been
// set to match the new clock.
void SetTimeOfDay(Machine& m, double seconds) {
  m.cycles = static_cast<uint64_t>(std::llround(seconds * double(kPitHz)));
}

uint64_t CyclesForTicks(double ticks) {
  return static_cast<uint64_t>(std::llround(ticks * double(kCyclesPerTick)));
}

double TicksSinceStart(const Machine& m) {
  return double(m.cycles - m.startCycles) / double(kCyclesPerTick);
}

void HostSync(Machine& m) {
  if (m.host) m.host->Sync(m);
}

void HostWait(Machine& m, const WaitRequest& request) {
  if (m.host) {
    m.host->Wait(m, request);
  } else if (request.hasDeadline && request.deadline > m.cycles) {
    m.cycles = request.deadline;  // no frontend: time simply passes
  }
}

// A host may return from a wait before the deadline, hence the loop.
void HostWaitUntil(Machine& m, uint64_t deadline) {
  WaitRequest w;
  w.hasDeadline = true;
  w.deadline = deadline;
  while (m.cycles < deadline) HostWait(m, w);
}

void HostStall(Machine& m, uint64_t cycles) {
  if (m.host) {
    m.host->Stall(m, cycles);
  } else {
    m.cycles += cycles;
  }
}

void PaceDraw(Machine& m, int cells) {
  if (m.paceCallCycles == 0 && m.paceCellCycles == 0) return;
  // Small charges add up here until they are worth a wait; a negative cell count costs only the
  // call.
  m.paceDebt += m.paceCallCycles + uint64_t(cells > 0 ? cells : 0) * m.paceCellCycles;
  // Sleep in slices of about a delay unit, so a real frontend presents
  // the screen often enough for the effect to be seen moving.
  if (m.paceDebt >= kCyclesPerTick / 44) {
    uint64_t debt = m.paceDebt;
    // Cleared before the wait because a host may leave it by throwing, and the same debt must not
    // be charged again.
    m.paceDebt = 0;
    // With a debt of 2000 and a credit of 500, the clock moves on 500 at once and the wait covers
    // the other 1500. If the credit covers everything, the deadline is already reached and no wait
    // takes place.
    uint64_t paid = std::min(debt, m.paceCredit);
    m.paceCredit -= paid;
    m.cycles += paid;
    debt -= paid;
    WaitRequest w;
    w.hasDeadline = true;
    w.deadline = m.cycles + debt;
    w.pacing = true;
    while (m.cycles < w.deadline) HostWait(m, w);
  }
}

void TraceLine(Machine& m, const char* format, ...) {
  if (!m.trace) return;
  char line[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length without the NUL, so 255 characters fit in line and 256 take the
  // longer path.
  if (size_t(n) < sizeof line) {
    m.trace->WriteLine(std::string_view(line, size_t(n)));
    return;
  }
  std::string longer(size_t(n) + 1, '\0');
  // The first formatting used up args, so they must be started again.
  va_start(args, format);
  std::vsnprintf(longer.data(), longer.size(), format, args);
  va_end(args);
  // Drops the room that was needed for the NUL.
  longer.resize(size_t(n));
  m.trace->WriteLine(longer);
}

}  // namespace pav
