// SPDX-License-Identifier: MIT
// Tests of the bands and curtains: Horiz. Blinds, Vert. Blinds, Squeeze In,
// Squeeze Out, Vert. Split, Open Curtain, Close Curtain and Page Roll.
#include "player/effects/effects_testing.h"

namespace pav::testing {
namespace {

TEST(Bands, StepCountsFirstAndLastSteps) {
  const StepCase kCases[] = {
      {9, 25, 5, "ticks 2", "place new 1 1 1 1 1 80", "place new 21 1 21 1 25 80"},
      {10, 80, 10, "ticks 1", "place new 1 1 1 1 25 1", "place new 1 71 1 71 25 80"},
      {11, 26, 13, "ticks 1", "place new 1 1 1 1 1 80", "place new 13 1 13 1 13 80"},
      {12, 27, 13, "ticks 1", "place new 13 1 13 1 13 80", "place new 1 1 1 1 25 80"},
      {13, 80, 40, "ticks 1", "place new 1 1 1 1 25 1", "place new 1 41 1 41 25 80"},
      {14, 39 * 3 + 1, 39, nullptr, "place old 1 2 1 1 25 39", "place new 1 1 1 1 25 80"},
      {15, 39 * 2 + 1, 39, nullptr, "place new 1 40 1 1 25 1", "place new 1 1 1 1 25 80"},
      {18, 79 + 77 + 79, 79, "delay 11", "place old 1 80 1 79 25 79",
       "place new 1 1 1 1 25 2"},
  };
  for (const StepCase& c : kCases) ExpectSteps(c);
}

TEST(Bands, CurtainPausesShrinkAndGrow) {
  EffectRecording open = RecordEffect(14, false);
  EXPECT_EQ(open.lines[1], "delay 40");  // the pause comes first
  EXPECT_EQ(CountIf(open.lines, [](const std::string& l) { return l == "delay 2"; }), 1);
  EffectRecording close = RecordEffect(15, false);
  EXPECT_EQ(close.lines[3], "delay 1");
  EXPECT_EQ(close.lines[close.lines.size() - 3], "delay 39");
  EXPECT_NEAR(open.ticks, (2 + 40) * 39 / 2 / 44.0, 0.01);
  EXPECT_NEAR(close.ticks, 39 * 40 / 2 / 44.0, 0.01);
}

TEST(Bands, HorizBlindsFirstStepChangesFiveRowsOnly) {
  EffectRecording rec = RecordEffect(9);
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 5)), [](int r, int c) {
    return (r - 1) % 5 == 0 ? Tagged(kNew, r, c) : Tagged(kShown, r, c);
  }));
}

TEST(Bands, VertBlindsFirstStepShowsOneColumnPerBand) {
  EffectRecording rec = RecordEffect(10);
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 8)), [](int r, int c) {
    return (c - 1) % 10 == 0 ? Tagged(kNew, r, c) : Tagged(kShown, r, c);
  }));
}

// After step i the left band shows columns 1 to 1 + i, the right band
// columns 41 to 41 + i, and nothing else has changed.
TEST(Bands, VertSplitNeverDrawsOutsideItsBands) {
  EffectRecording rec = RecordEffect(13);
  for (int i = 0; i <= 39; ++i) {
    EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 2 * i + 2)), [&](int r, int c) {
      bool shown = c <= 1 + i || (c >= 41 && c <= 41 + i);
      return shown ? Tagged(kNew, r, c) : Tagged(kShown, r, c);
    })) << "step " << i + 1;
  }
}

TEST(Bands, SqueezesMeetInTheMiddle) {
  EffectRecording in = RecordEffect(11);
  EXPECT_TRUE(ScreenIs(in.After(NthDraw(in.lines, 2)), [](int r, int c) {
    return (r == 1 || r == 25) ? Tagged(kNew, r, c) : Tagged(kShown, r, c);
  }));
  EffectRecording out = RecordEffect(12);
  EXPECT_EQ(out.lines[1], "place new 13 1 13 1 13 80");
  EXPECT_EQ(out.lines[2], "place new 13 1 13 1 13 80");
  EXPECT_TRUE(ScreenIs(out.After(NthDraw(out.lines, 2)), [](int r, int c) {
    return r == 13 ? Tagged(kNew, r, c) : Tagged(kShown, r, c);
  }));
}

// Open Curtain draws the old image, not what the display shows.
TEST(Bands, OpenCurtainFirstStepMovesTheOldHalvesApart) {
  EffectRecording rec = RecordEffect(14);
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 3)), [](int r, int c) {
    if (c <= 39) return Tagged(kOld, r, c + 1);
    if (c >= 42) return Tagged(kOld, r, c - 1);
    return Tagged(kNew, r, c);
  }));
}

TEST(Bands, OpenCurtainOfABlackOldImageSlidesTwoBlackHalves) {
  EffectSetup setup;
  setup.number = 14;
  std::fill(setup.store.begin() + kOldSlot, setup.store.begin() + kOldSlot + 2000, 0);
  EffectRecording rec = RecordEffect(setup);
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 3 * 10)), [](int r, int c) {
    return (c >= 31 && c <= 50) ? Tagged(kNew, r, c) : uint16_t(0);
  }));
}

TEST(Bands, CloseCurtainLastStepBeforeTheFinalReveal) {
  EffectRecording rec = RecordEffect(15);
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 78)), [](int r, int c) {
    if (c <= 39) return Tagged(kNew, r, c + 1);
    if (c >= 42) return Tagged(kNew, r, c - 1);
    return Tagged(kShown, r, c);
  }));
}

TEST(Bands, PageRollFirstStep) {
  EffectRecording rec = RecordEffect(18);
  // Column 77: the old screen's column 80; 78: a space in its previous
  // attribute; 79 and 80 new.
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 3)), [](int r, int c) {
    if (c == 77) return Tagged(kOld, r, 80);
    if (c == 78) return Blanked(Tagged(kShown, r, 78));
    if (c >= 79) return Tagged(kNew, r, c);
    return Tagged(kShown, r, c);
  }));
}

TEST(Bands, PageRollStripWidensToTenColumns) {
  EffectRecording rec = RecordEffect(18, false);
  const struct {
    int draw;
    const char* line;
  } kCases[] = {
      {2, "shift-left 1 77 25 79 2"},    // w = 2
      {5, "shift-left 1 75 25 78 2"},    // w = 3
      {23, "shift-left 1 63 25 72 2"},   // w = 9
      {26, "shift-left 1 61 25 71 2"},   // w = 10 from the ninth step on
      {230, "shift-left 1 1 25 3 2"},    // MaxOf(1, c - w) at the left edge
      {232, "place old 1 3 1 2 25 2"},   // no shift once c is 2
      {233, "place new 1 2 1 2 25 3"},
  };
  std::vector<std::string> draws = DrawLines(rec.lines);
  for (const auto& c : kCases) EXPECT_EQ(draws.at(size_t(c.draw - 1)), c.line) << c.draw;
}

}  // namespace
}  // namespace pav::testing
