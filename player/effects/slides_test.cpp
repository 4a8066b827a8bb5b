// SPDX-License-Identifier: MIT
// Tests of the slides and weaves: Slide Left, Slide Right, Slide Up/Down,
// Slide Down/Up, Weave and Whip.
#include "player/effects/effects_testing.h"

namespace pav::testing {
namespace {

TEST(Slides, StepCountsFirstAndLastSteps) {
  const StepCase kCases[] = {
      {2, 54, 0, nullptr, "shift-right 1 1 25 80 1", "place new 1 1 1 1 25 80"},
      {3, 52, 0, nullptr, "shift-left 1 1 25 78 1", "place new 1 1 1 1 25 80"},
      {26, 51, 25, "delay 90", "place new 1 1 25 1 25 40", "place new 1 1 1 1 25 80"},
      {27, 51, 25, "delay 90", "place new 1 1 1 1 1 40", "place new 1 1 1 1 25 80"},
      {28, 79 * 25, 79, "delay 3", "place new 1 1 1 1 1 2", "place new 25 1 25 1 25 80"},
      {29, 13 * 79 + 12 * 80, 13 * 79 + 12 * 80, "delay 3", "place new 1 1 1 1 1 2",
       "place new 25 1 25 1 25 80"},
  };
  for (const StepCase& c : kCases) ExpectSteps(c);
}

TEST(Slides, SlideLeftFirstStep) {
  EffectRecording rec = RecordEffect(2);
  // New columns 79 and 80 on columns 1 and 2; the old screen's columns 2 to
  // 79 on 3 to 80; its last column is gone.
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 2)), [](int r, int c) {
    return c <= 2 ? Tagged(kNew, r, 78 + c) : Tagged(kShown, r, c - 1);
  }));
}

TEST(Slides, SlideRightFirstStep) {
  EffectRecording rec = RecordEffect(3);
  // New columns 1 to 5 on 76 to 80; the old screen's columns 2 to 76 on 1 to 75.
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 2)), [](int r, int c) {
    return c >= 76 ? Tagged(kNew, r, c - 75) : Tagged(kShown, r, c + 1);
  }));
}

// After every step of Slide Left, columns 1 to b show the new screen's last
// b columns and columns b + 1 to 80 the display's previous columns b to 79.
TEST(Slides, SlideLeftPushesTheDisplayOneColumnPerStep) {
  EffectRecording rec = RecordEffect(2);
  Screen previous = rec.start;
  for (int step = 1; step <= 27; ++step) {
    int b = 3 * step - 1;
    const Screen& now = rec.After(NthDraw(rec.lines, 2 * step));
    EXPECT_TRUE(ScreenIs(now, [&](int r, int c) {
      return c <= b ? Tagged(kNew, r, 80 - b + c) : At(previous, r, c - 1);
    })) << "step " << step;
    previous = now;
  }
}

TEST(Slides, SlideRightPushesTheDisplayOneColumnPerStep) {
  EffectRecording rec = RecordEffect(3);
  Screen previous = rec.start;
  for (int step = 1; step <= 26; ++step) {
    int b = 79 - 3 * step;
    const Screen& now = rec.After(NthDraw(rec.lines, 2 * step));
    EXPECT_TRUE(ScreenIs(now, [&](int r, int c) {
      return c >= b ? Tagged(kNew, r, c - b + 1) : At(previous, r, c + 1);
    })) << "step " << step;
    previous = now;
  }
}

TEST(Slides, SlideUpDownAndDownUpTakeAboutFiftyOneTicks) {
  for (int number : {26, 27}) {
    EffectRecording rec = RecordEffect(number, false);
    EXPECT_NEAR(rec.ticks, 25 * 90 / 44.0, 0.01) << number;
    EXPECT_EQ(rec.lines[rec.lines.size() - 2], "place new 1 1 1 1 25 80") << number;
  }
}

TEST(Slides, HalvesMoveInOppositeDirections) {
  // Slide Up/Down after its first step: the left half's first row on row
  // 25, the right half's first row in place.
  EffectRecording upDown = RecordEffect(26);
  EXPECT_TRUE(ScreenIs(upDown.After(NthDraw(upDown.lines, 2)), [](int r, int c) {
    if (c <= 40 && r == 25) return Tagged(kNew, 1, c);
    if (c > 40 && r == 1) return Tagged(kNew, 1, c);
    return Tagged(kShown, r, c);
  }));
  EffectRecording downUp = RecordEffect(27);
  EXPECT_TRUE(ScreenIs(downUp.After(NthDraw(downUp.lines, 2)), [](int r, int c) {
    if (c <= 40 && r == 1) return Tagged(kNew, 1, c);
    if (c > 40 && r == 25) return Tagged(kNew, 1, c);
    return Tagged(kShown, r, c);
  }));
}

TEST(Slides, WeaveFirstStepShowsTwoColumnsOfEveryRow) {
  EffectRecording rec = RecordEffect(28);
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 25)), [](int r, int c) {
    if (r % 2 == 1) return c <= 2 ? Tagged(kNew, r, c) : Tagged(kShown, r, c);
    return c >= 79 ? Tagged(kNew, r, c - 78) : Tagged(kShown, r, c);
  }));
}

// A blank even row gets the same 80 pauses as any other; row 25 is drawn
// alone and the effect ends after its last pause.
TEST(Slides, WhipPacesEveryEvenRowAndNothingAfterRowTwentyFive) {
  EffectSetup setup;
  setup.number = 29;
  setup.snapshots = false;
  for (int r = 2; r <= 24; r += 2) {
    for (int c = 1; c <= 80; ++c) setup.store[size_t(kNewSlot + (r - 1) * 80 + c - 1)] = 0x0720;
  }
  EffectRecording rec = RecordEffect(setup);
  for (int r = 2; r <= 24; r += 2) {
    std::string prefix = "place new " + std::to_string(r) + " 1 " + std::to_string(r) + " ";
    EXPECT_EQ(CountIf(rec.lines, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
              80)
        << r;
  }
  const size_t n = rec.lines.size();
  EXPECT_EQ(rec.lines[n - 3], "place new 25 1 25 1 25 80");
  EXPECT_EQ(rec.lines[n - 2], "delay 3");
}

}  // namespace
}  // namespace pav::testing
