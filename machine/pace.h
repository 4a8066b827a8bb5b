// Display pacing defaults: the display time charged for each console
// drawing call and for each cell it writes, so that effects without pauses
// of their own stay visible on a fast display.
#pragma once

#include <cstdint>

namespace pav {

inline constexpr double kDefaultPaceCallMicros = 250.0;
inline constexpr double kDefaultPaceCellMicros = 20.0;

}  // namespace pav
