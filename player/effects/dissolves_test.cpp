// SPDX-License-Identifier: MIT
// Tests of the dissolves, explode, snake and drips: Fast Dissolve, Slow
// Dissolve, Explode, Snake, Pour Out and Drip Down.
#include <set>
#include <utility>

#include "player/effects/effects_testing.h"

namespace pav::testing {
namespace {

using Cells = std::multiset<std::pair<int, int>>;

// The cells of single-cell reveals, as (row, column).
Cells RevealedCells(const std::vector<std::string>& lines) {
  Cells cells;
  for (const std::string& line : DrawLines(lines)) {
    TraceStep s = ParseStep(line);
    // Values 2 to 5 of a step are the top, left, bottom and right of the drawn rectangle, so equal
    // pairs mean a single cell.
    EXPECT_EQ(s.values[2], s.values[4]) << line;
    EXPECT_EQ(s.values[3], s.values[5]) << line;
    cells.insert({s.values[2], s.values[3]});
  }
  return cells;
}

// Built as a multiset to match RevealedCells: comparing the two fails on a cell drawn twice as
// well as on one left out. An inverted rectangle gives an empty set.
Cells EveryCellOf(EffectRect r) {
  Cells cells;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) cells.insert({row, col});
  }
  return cells;
}

bool Inside(EffectRect r, int row, int col) {
  return row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
}

// The effect on a rectangle: new inside it, the display unchanged outside.
::testing::AssertionResult ShowsNewWithin(const Screen& s, EffectRect r) {
  return ScreenIs(s, [&](int row, int col) {
    return Inside(r, row, col) ? Tagged(kNew, row, col) : Tagged(kShown, row, col);
  });
}

// Snapshots are off, so callers use only the recorded lines and the final screen. The clock
// matters to effect 21, which seeds its shuffle from it.
EffectRecording RecordOnRect(int number, EffectRect rect, const std::string& clock = "08:00:00") {
  EffectSetup setup;
  setup.number = number;
  setup.rect = rect;
  setup.snapshots = false;
  setup.clock = clock;
  return RecordEffect(setup);
}

TEST(Dissolves, StepCountsFirstAndLastSteps) {
  // Explode draws once more than it pauses, for its closing reveal. Snake makes 4 band pairs of 5
  // + 5 + 1 draws, the last of each without a pause. Pour Out and Drip Down make 1 + 2 + ... + 25
  // = 325 steps.
  const StepCase kCases[] = {
      {20, 2000, 0, nullptr, "place new 4 7 4 7 4 7", "place new 25 77 25 77 25 77"},
      {22, 21, 20, "delay 9", "place new 13 40 13 40 13 40", "place new 1 1 1 1 25 80"},
      {23, 44, 40, "ticks 1", "place new 1 1 1 1 6 10", "place new 1 71 1 71 5 80"},
      {24, 325, 325, "delay 9", "place new 25 1 1 1 1 80", "place new 1 1 1 1 1 80"},
      {25, 325, 325, "delay 9", "place new 1 1 1 1 1 80", "place new 25 1 25 1 25 80"},
  };
  for (const StepCase& c : kCases) ExpectSteps(c);
}

TEST(Dissolves, FastDissolveFirstPassFillsADiagonalLattice) {
  // One pass is 25 rows of 20 cells, hence draw 500.
  EffectRecording rec = RecordEffect(20);
  // Row 1 shows columns 4, 8, ..., 80; row 2 columns 1, 5, ..., 77; row 3
  // 2, 6, ...; row 4 3, 7, ...; row 5 again like row 1.
  EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 500)), [](int r, int c) {
    bool lit = (c + 80 - 4 - (r - 1) % 4) % 4 == 0;
    return lit ? Tagged(kNew, r, c) : Tagged(kShown, r, c);
  }));
}

TEST(Dissolves, DissolvesRevealEveryCellExactlyOnce) {
  EffectRect whole;
  EXPECT_EQ(RevealedCells(RecordEffect(20, false).lines), EveryCellOf(whole));
  EXPECT_EQ(RevealedCells(RecordEffect(21, false).lines), EveryCellOf(whole));
}

TEST(Dissolves, SlowDissolveOnRectangles) {
  // With a width of 1 the column remainder is always 0, so each cell takes the step back to the
  // previous row's right edge: cell 1 of the first case comes out as row 6, column 6 and is
  // corrected to 5, 7.
  const EffectRect kRects[] = {
      {5, 7, 5, 7},      // one cell: revealed once
      {3, 10, 8, 30},    // a window
      {1, 80, 25, 80},   // one column: cell number W is the row's last cell
      {12, 1, 12, 80},   // one row
  };
  for (const EffectRect& r : kRects) {
    EffectRecording rec = RecordOnRect(21, r);
    SCOPED_TRACE(rec.lines.at(1));
    EXPECT_EQ(RevealedCells(rec.lines), EveryCellOf(r));
    EXPECT_TRUE(ShowsNewWithin(rec.final, r));
  }
}

TEST(Dissolves, RectanglesAreClippedToTheScreenAndEmptyOnesDrawNothing) {
  // Explode divides by its centre row and column, so clipping has to come first: -3 and 2
  // unclipped would give a centre of 0.
  const struct {
    EffectRect given, used;
  } kCases[] = {
      {{20, 70, 30, 90}, {20, 70, 25, 80}},
      {{-3, -3, 2, 2}, {1, 1, 2, 2}},
      {{10, 10, 5, 5}, {1, 1, 0, 0}},    // inverted: nothing
      {{30, 1, 40, 80}, {1, 1, 0, 0}},   // below the screen: nothing
  };
  for (int number : {21, 22}) {
    for (const auto& c : kCases) {
      EffectRecording rec = RecordOnRect(number, c.given);
      EXPECT_TRUE(ShowsNewWithin(rec.final, c.used)) << number;
      // Only the recording's opening and closing lines remain when there are no steps.
      if (c.used.top > c.used.bottom) {
        EXPECT_EQ(rec.lines.size(), 2u) << number;
      }
    }
  }
}

// The whole trace is compared, so the same second must repeat the order and one second later must
// change it.
TEST(Dissolves, SlowDissolveOrderFollowsTheClock) {
  EffectRect whole;
  auto first = RecordOnRect(21, whole, "08:00:00").lines;
  auto again = RecordOnRect(21, whole, "08:00:00").lines;
  auto later = RecordOnRect(21, whole, "08:00:01").lines;
  EXPECT_EQ(first, again);
  EXPECT_NE(first, later);
}

TEST(Dissolves, ExplodeOnWindowsStaysWithinTheWindow) {
  // The pause is the smaller of 1190 / centre row and 360 / centre column: 119 and 7 for the first
  // window. Its left edge goes 50, 48, ..., 30, which makes 11 steps.
  const struct {
    EffectRect rect;
    int steps;
    const char* pause;
  } kCases[] = {
      {{5, 30, 15, 70}, 11, "delay 7"},   // centre row 10, column 50
      {{20, 1, 25, 80}, 20, "delay 9"},   // rows of the big steps are cut to 20..25
      {{1, 1, 25, 80}, 20, "delay 9"},
  };
  for (const auto& c : kCases) {
    EffectRecording rec = RecordOnRect(22, c.rect);
    SCOPED_TRACE(c.pause);
    for (const std::string& line : DrawLines(rec.lines)) {
      TraceStep s = ParseStep(line);
      EXPECT_TRUE(Inside(c.rect, s.values[2], s.values[3]) && Inside(c.rect, s.values[4], s.values[5]))
          << line;
    }
    // The closing reveal has no pause and is not counted.
    EXPECT_EQ(CountIf(rec.lines, [&](const std::string& l) { return l == c.pause; }), c.steps);
    EXPECT_TRUE(ShowsNewWithin(rec.final, c.rect));
  }
}

TEST(Dissolves, ExplodeOnTheWholeScreen) {
  std::vector<std::string> draws = DrawLines(RecordEffect(22, false).lines);
  ASSERT_EQ(draws.size(), 21u);
  // Left edge 38 gives row 38 * 13 / 40 = 12, mirrored about the centre to row 14 and column 42.
  EXPECT_EQ(draws[1], "place new 12 38 12 38 14 42");
  // The last growing step still misses columns 1, 79 and 80; draw 21 fills them.
  EXPECT_EQ(draws[19], "place new 1 2 1 2 25 78");
}

TEST(Dissolves, SnakeRunsDownAndUpTenColumnBands) {
  // The upward blocks stop at rows 5 to 10, so an extra draw must supply the top rows.
  std::vector<std::string> draws = DrawLines(RecordEffect(23, false).lines);
  ASSERT_EQ(draws.size(), 44u);
  EXPECT_EQ(draws[4], "place new 21 1 21 1 25 10");
  EXPECT_EQ(draws[5], "place new 25 11 25 11 25 20");  // row 25 alone
  EXPECT_EQ(draws[10], "place new 1 11 1 11 5 20");    // no pause after it
}

TEST(Dissolves, PourOutAndDripDownFirstRowsFillTheScreen) {
  const struct {
    int number, row;
  } kCases[] = {{24, 25}, {25, 1}};
  // The first 25 draws copy a single source row to every screen row, and nothing is erased between
  // them; later passes put the other rows in place.
  for (const auto& c : kCases) {
    EffectRecording rec = RecordEffect(c.number);
    EXPECT_TRUE(ScreenIs(rec.After(NthDraw(rec.lines, 25)),
                         [&](int, int col) { return Tagged(kNew, c.row, col); }))
        << c.number;
  }
}

}  // namespace
}  // namespace pav::testing
