// SPDX-License-Identifier: MIT
// The recording timeline: which frames a series of screens makes.
#include "frontends/record_timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace pav {
namespace {

// Runs short made-up series of screens through AddScreen and FinishTimeline and checks the frames
// that reach the sink. Frames builds a look for each listed screen, adds them in order and keeps
// what the sink receives as plain values. The cases cover changes, merging, repeated screens and
// blink phases.
struct Frame {
  char mark;  // the character of cell 0, which tells the screens apart
  bool blinkOn;
  double start, duration;
};

ScreenLook Screen(char mark, bool blink = false) {
  ScreenLook s;
  s.cells[0].ch = uint8_t(mark);
  s.cells[0].blink = blink;
  // LookOfCells works this flag out from the cells; a look built by hand has to keep it in
  // agreement with cell 0.
  s.anyBlink = blink;
  return s;
}

struct Shown {
  double t;
  char mark;
  bool blink;
};

std::vector<Frame> Frames(FrameTimeline tl, const std::vector<Shown>& screens, double end) {
  std::vector<Frame> frames;
  FrameSink sink = [&](const ScreenLook& look, bool on, double start, double duration) {
    frames.push_back({char(look.cells[0].ch), on, start, duration});
  };
  for (const Shown& s : screens) AddScreen(tl, Screen(s.mark, s.blink), s.t, sink);
  // The last screen has no successor to end it, so its frame reaches the sink only through this
  // call.
  FinishTimeline(tl, end, sink);
  return frames;
}

TEST(RecordTimeline, EachChangeIsAFrameLastingUntilTheNext) {
  std::vector<Frame> f = Frames(FrameTimeline{}, {{0, 'A', false}, {1.0, 'B', false}, {3.0, 'C', false}}, 3.5);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].mark, 'A');
  EXPECT_DOUBLE_EQ(f[0].duration, 1.0);
  EXPECT_EQ(f[1].mark, 'B');
  EXPECT_DOUBLE_EQ(f[1].start, 1.0);
  EXPECT_DOUBLE_EQ(f[1].duration, 2.0);
  EXPECT_EQ(f[2].mark, 'C');
  EXPECT_DOUBLE_EQ(f[2].duration, 0.5);
}

TEST(RecordTimeline, ScreensCloserThanTheGapMergeIntoTheLatest) {
  // A, B and C all come within 0.02 s of time 0, so only D, at 0.5, ends the frame they share.
  std::vector<Frame> f =
      Frames(FrameTimeline{}, {{0, 'A', false}, {0.005, 'B', false}, {0.012, 'C', false}, {0.5, 'D', false}}, 1);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].mark, 'C');  // shown from 0, as the last of the close ones
  EXPECT_DOUBLE_EQ(f[0].start, 0);
  EXPECT_DOUBLE_EQ(f[0].duration, 0.5);
  EXPECT_EQ(f[1].mark, 'D');
}

TEST(RecordTimeline, TheSameScreenAgainMakesNoFrame) {
  std::vector<Frame> f = Frames(FrameTimeline{}, {{0, 'A', false}, {0.4, 'A', false}, {0.8, 'A', false}}, 1);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_DOUBLE_EQ(f[0].duration, 1.0);
}

TEST(RecordTimeline, BlinkPhasesAreFramesOnlyWhenPicturesDrawThem) {
  struct Case {
    bool blinkFrames;
    size_t frames;
  };
  // Five frames in one second fit a half period of about 0.2 to 0.25 s, with changes at one to
  // four times that; another kBlinkHalfPeriod may need another count.
  for (Case c : {Case{true, 5}, Case{false, 1}}) {
    FrameTimeline tl;
    tl.blinkFrames = c.blinkFrames;
    std::vector<Frame> f = Frames(tl, {{0, '*', true}}, 1.0);
    ASSERT_EQ(f.size(), c.frames) << c.blinkFrames;
    double t = 0;
    for (size_t i = 0; i < f.size(); ++i) {
      EXPECT_DOUBLE_EQ(f[i].start, t) << i;  // frames follow each other without gaps
      EXPECT_EQ(f[i].blinkOn, !c.blinkFrames || i % 2 == 0) << i;
      t += f[i].duration;
    }
    EXPECT_NEAR(t, 1.0, 1e-9);
    if (c.blinkFrames) {
      EXPECT_NEAR(f[1].start, kBlinkHalfPeriod, 1e-9);
    }
  }
}

TEST(RecordTimeline, ScreensWithoutBlinkingHaveNoPhaseFrames) {
  std::vector<Frame> f = Frames(FrameTimeline{}, {{0, 'A', false}}, 3.0);
  EXPECT_EQ(f.size(), 1u);
}

}  // namespace
}  // namespace pav
