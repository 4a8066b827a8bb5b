// SPDX-License-Identifier: MIT
// Tests of the first family (one rectangle per step): Instant On, Slide
// Up, Slide Down, Overlay, Wipe Left and Wipe Right.
#include "player/effects/effects_testing.h"

namespace pav::testing {
namespace {

TEST(OneRectangleEffects, StepCountsFirstAndLastSteps) {
  const StepCase kCases[] = {
      {1, 1, 0, nullptr, "place new 1 1 1 1 25 80", "place new 1 1 1 1 25 80"},
      {4, 25, 25, "ticks 1", "place new 1 1 25 1 25 80", "place new 1 1 1 1 25 80"},
      {5, 25, 25, "ticks 1", "place new 1 1 1 1 1 80", "place new 1 1 1 1 25 80"},
      {6, 79, 79, "delay 15", "place new 1 1 1 1 25 2", "place new 1 1 1 1 25 80"},
      {7, 80, 80, "delay 15", "place new 1 1 1 80 25 80", "place new 1 1 1 1 25 80"},
      {8, 40, 40, "delay 10", "place new 1 79 1 1 25 2", "place new 1 1 1 1 25 80"},
  };
  for (const StepCase& c : kCases) ExpectSteps(c);
}

TEST(OneRectangleEffects, EveryStepIsFollowedByItsPause) {
  for (int number : {4, 5, 6, 7, 8}) {
    EffectRecording rec = RecordEffect(number, false);
    for (size_t i = 1; i + 1 < rec.lines.size(); i += 2) {
      EXPECT_TRUE(IsDraw(rec.lines[i])) << number << ": " << rec.lines[i];
      EXPECT_TRUE(IsPause(rec.lines[i + 1])) << number << ": " << rec.lines[i + 1];
    }
  }
}

// The screen after the first step of each effect.
TEST(OneRectangleEffects, FirstStepScreens) {
  const struct {
    int number;
    std::function<uint16_t(int, int)> expected;
  } kCases[] = {
      // Slide Up: the new first row on row 25, nothing else changed.
      {4, [](int r, int c) { return r == 25 ? Tagged(kNew, 1, c) : Tagged(kShown, r, c); }},
      {5, [](int r, int c) { return r == 1 ? Tagged(kNew, 1, c) : Tagged(kShown, r, c); }},
      // Overlay starts with two columns.
      {6, [](int r, int c) { return c <= 2 ? Tagged(kNew, r, c) : Tagged(kShown, r, c); }},
      // Wipe Left: the new screen's left edge on column 80.
      {7, [](int r, int c) { return c == 80 ? Tagged(kNew, r, 1) : Tagged(kShown, r, c); }},
      // Wipe Right: its last two columns on columns 1 and 2.
      {8, [](int r, int c) { return c <= 2 ? Tagged(kNew, r, 78 + c) : Tagged(kShown, r, c); }},
  };
  for (const auto& c : kCases) {
    EffectRecording rec = RecordEffect(c.number);
    EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 1)), c.expected)) << c.number;
  }
}

TEST(OneRectangleEffects, WipesMoveTheWholeScreenInByWholeColumns) {
  // Wipe Right: 40 steps of 2 columns, its right edge on column b.
  EffectRecording right = RecordEffect(8);
  for (int step = 1; step <= 40; ++step) {
    int b = 2 * step;
    EXPECT_TRUE(ScreenIs(right.After(NthDraw(right.lines, step)), [&](int r, int c) {
      return c <= b ? Tagged(kNew, r, 80 - b + c) : Tagged(kShown, r, c);
    })) << "step " << step;
  }
  // Wipe Left: 80 steps of 1 column, its left edge on column b.
  EffectRecording left = RecordEffect(7);
  for (int step = 1; step <= 80; ++step) {
    int b = 81 - step;
    EXPECT_TRUE(ScreenIs(left.After(NthDraw(left.lines, step)), [&](int r, int c) {
      return c >= b ? Tagged(kNew, r, c - b + 1) : Tagged(kShown, r, c);
    })) << "step " << step;
  }
}

TEST(OneRectangleEffects, SlideUpTakesTwentyFiveTicks) {
  EffectRecording rec = RecordEffect(4, false);
  EXPECT_GT(rec.ticks, 24.0);
  EXPECT_LE(rec.ticks, 25.0);
}

}  // namespace
}  // namespace pav::testing
