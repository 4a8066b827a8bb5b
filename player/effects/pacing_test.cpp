// SPDX-License-Identifier: MIT
// Display pacing of the effects, measured on the virtual clock (so these
// are computations of display time, not timed tests): at the default
// pacing every effect without pauses of its own lasts long enough to be
// seen and is still short, and pacing never shows in the trace.
#include "machine/pace.h"
#include "player/effects/effects_testing.h"

namespace pav::testing {
namespace {

constexpr double kSecondsPerTick = double(kCyclesPerTick) / double(kPitHz);

EffectRecording RecordPaced(int number) {
  EffectSetup setup;
  setup.number = number;
  setup.snapshots = false;
  setup.paceCall = PaceCycles(kDefaultPaceCallMicros);
  setup.paceCell = PaceCycles(kDefaultPaceCellMicros);
  return RecordEffect(setup);
}

TEST(EffectPacing, EffectsWithoutPausesTakeAThirdToOneAndAHalfSeconds) {
  for (int number : {2, 3, 16, 17, 19, 20, 21}) {
    double seconds = RecordPaced(number).ticks * kSecondsPerTick;
    EXPECT_GE(seconds, 0.3) << EffectName(number);
    EXPECT_LE(seconds, 1.5) << EffectName(number);
  }
}

TEST(EffectPacing, PacingNeverShowsInTheTrace) {
  // Not 16 and 21: their order follows the clock, which pacing moves on.
  for (int number : {2, 6, 14, 17, 18, 19, 20, 28}) {
    EXPECT_EQ(RecordPaced(number).lines, RecordEffect(number, false).lines) << number;
  }
}

TEST(EffectPacing, PacingOffLeavesOnlyThePauses) {
  for (int number : {2, 3, 16, 17, 19, 20, 21}) {
    EXPECT_LT(RecordEffect(number, false).ticks, 1e-3) << EffectName(number);
  }
}

}  // namespace
}  // namespace pav::testing
