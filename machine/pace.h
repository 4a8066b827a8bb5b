// Display pacing defaults: the display time charged for each console
// drawing call and for each cell it writes, so that effects without pauses
// of their own stay visible on a fast display.  How the figures were chosen
// (and what each effect then takes) is in docs/effects.md.
#pragma once

#include <cmath>
#include <cstdint>

#include "machine/machine.h"

namespace pav {

inline constexpr double kDefaultPaceCallMicros = 250.0;
inline constexpr double kDefaultPaceCellMicros = 20.0;

// Window Wipe draws few and small windows, so at the drawing rates alone its
// spiral would be over in a sixth of a second; each window is also charged
// the display time of this many drawing calls (no charge when pacing is off).
inline constexpr int kWindowWipeStepPaceCalls = 6;

// Machine cycles (1193182 Hz) for a pacing figure in microseconds.
inline uint64_t PaceCycles(double micros) {
  return uint64_t(std::llround(micros * double(kPitHz) / 1e6));
}

}  // namespace pav
