// SPDX-License-Identifier: MIT
// Display pacing defaults: the display time charged for each console
// drawing call and for each cell it writes, so that effects without pauses
// of their own stay visible on a fast display (an effect that draws too
// little for them says so in its facts, player/effects/effects.h).  How the
// figures were chosen (and what each effect then takes) is in
// docs/effects.md.
#pragma once

#include <cmath>
#include <cstdint>

#include "machine/machine.h"

namespace pav {

inline constexpr double kDefaultPaceCallMicros = 250.0;
inline constexpr double kDefaultPaceCellMicros = 20.0;

// Machine cycles (1193182 Hz) for a pacing figure in microseconds.
inline uint64_t PaceCycles(double micros) {
  return uint64_t(std::llround(micros * double(kPitHz) / 1e6));
}

}  // namespace pav
