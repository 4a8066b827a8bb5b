// SPDX-License-Identifier: MIT
// Tests of the effects on computed paths: Puzzle Pieces, Radar and Window
// Wipe.
#include "player/effects/effects_testing.h"

namespace pav::testing {
namespace {

std::string Place(const char* source, int r, int c, int top, int left, int bottom, int right) {
  return "place " + std::string(source) + " " + std::to_string(r) + " " + std::to_string(c) +
         " " + std::to_string(top) + " " + std::to_string(left) + " " + std::to_string(bottom) +
         " " + std::to_string(right);
}

int HomeRow(int k) { return (k - 1) / 8 * 5 + 1; }
int HomeCol(int k) { return (k - 1) % 8 * 10 + 1; }

// The lines of one piece's flight: from its "save" up to the next one.
std::vector<std::string> FlightOf(const std::vector<std::string>& lines, int k) {
  const std::string prefix =
      "place new " + std::to_string(HomeRow(k)) + " " + std::to_string(HomeCol(k)) + " ";
  std::vector<std::string> flight;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "save 1 1 25 80" || i + 1 >= lines.size()) continue;
    if (lines[i + 1].rfind(prefix, 0) != 0) continue;
    for (size_t j = i + 1; j < lines.size() && lines[j] != "save 1 1 25 80" && lines[j] != "end"; ++j) {
      flight.push_back(lines[j]);
    }
  }
  return flight;
}

// The in-flight draws of a piece (its own placements, not the copy-backs,
// nor the final one at home).
std::vector<std::string> PiecePlacements(const std::vector<std::string>& flight) {
  std::vector<std::string> places;
  for (const auto& l : flight) {
    if (l.rfind("place new", 0) == 0) places.push_back(l);
  }
  if (!places.empty()) places.pop_back();
  return places;
}

TEST(PuzzlePieces, EachPieceFliesOnceAndEndsAtHome) {
  EffectRecording rec = RecordEffect(16, false);
  EXPECT_EQ(CountIf(rec.lines, [](const std::string& l) { return l == "save 1 1 25 80"; }), 40);
  EXPECT_EQ(CountIf(rec.lines, IsPause), 0);
  for (int k = 1; k <= 40; ++k) {
    const int r = HomeRow(k), c = HomeCol(k);
    std::vector<std::string> flight = FlightOf(rec.lines, k);
    std::vector<std::string> places;
    for (const auto& l : flight) {
      if (l.rfind("place new", 0) == 0) places.push_back(l);
    }
    ASSERT_FALSE(places.empty()) << k;
    // A flight whose distance is a multiple of 3 also passes s = 0, at home.
    EXPECT_EQ(places.back(), Place("new", r, c, r, c, r + 4, c + 9)) << k;
  }
}

TEST(PuzzlePieces, PathsOfTheFirstAndLastPieces) {
  EffectRecording rec = RecordEffect(16, false);
  // Piece 40: DR = 4, DC = 9, dist 10: drawn at s = 10, 7, 4, 1, then home.
  std::vector<std::string> last = PiecePlacements(FlightOf(rec.lines, 40));
  ASSERT_EQ(last.size(), 4u);
  EXPECT_EQ(last.front(), Place("new", 21, 71, 25, 80, 25, 80));
  // Piece 1: DR = 24, DC = 79, dist 83: s = 83, 80, ..., 2.
  std::vector<std::string> first = PiecePlacements(FlightOf(rec.lines, 1));
  ASSERT_EQ(first.size(), 28u);
  EXPECT_EQ(first.front(), Place("new", 1, 1, 25, 80, 25, 80));
  for (const std::string& l : first) {
    TraceStep s = ParseStep(l);
    EXPECT_LE(s.values[4], 25) << l;
    EXPECT_LE(s.values[5], 80) << l;
  }
}

// The copy-backs repaint the strips the piece has just left, from the copy
// of the screen taken before it flew: so while a piece flies, every cell
// off the piece shows what the copy holds.
TEST(PuzzlePieces, TrailsAreRepaintedFromTheScreenCopy) {
  EffectRecording rec = RecordEffect(16);
  Screen copy;
  for (size_t i = 0; i < rec.lines.size(); ++i) {
    const std::string& line = rec.lines[i];
    if (line == "save 1 1 25 80") copy = rec.screens[i];
    if (line.rfind("place copy", 0) == 0 && i + 1 < rec.lines.size()) {
      TraceStep s = ParseStep(line);
      const Screen& after = rec.After(i);
      for (int r = s.values[2]; r <= s.values[4]; ++r) {
        for (int c = s.values[3]; c <= s.values[5]; ++c) {
          ASSERT_EQ(At(after, r, c), At(copy, r, c)) << line;
        }
      }
    }
  }
}

TEST(PuzzlePieces, OrderFollowsTheClock) {
  EffectSetup setup;
  setup.number = 16;
  setup.snapshots = false;
  auto first = RecordEffect(setup).lines;
  auto again = RecordEffect(setup).lines;
  setup.clock = "13:14:15.16";
  auto later = RecordEffect(setup).lines;
  EXPECT_EQ(first, again);
  EXPECT_NE(first, later);
}

TEST(Radar, StepCountsFirstAndLastSteps) {
  const StepCase kCases[] = {
      {17, 575, 0, nullptr, "place new 1 40 1 40 1 40", "place new 12 1 12 1 12 40"},
  };
  for (const StepCase& c : kCases) ExpectSteps(c);
}

TEST(Radar, FirstXSweepsColumnFortyOfTheUpperRows) {
  std::vector<std::string> draws = DrawLines(RecordEffect(17, false).lines);
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(draws.at(size_t(r - 1)), Place("new", r, 40, r, 40, r, 40));
}

// The slope 40 / 12 in single precision is just below 10 / 3, so phase 1
// stops at column 79 in row 1; phase 2's first step adds column 80.
TEST(Radar, PhaseOneReachesColumnSeventyNine) {
  EffectRecording rec = RecordEffect(17);
  std::vector<std::string> draws = DrawLines(rec.lines);
  EXPECT_EQ(draws.at(60), Place("new", 1, 40, 1, 40, 1, 79));
  const Screen& afterPhase1 = rec.After(NthDraw(rec.lines, 72));
  EXPECT_EQ(At(afterPhase1, 1, 79), Tagged(kNew, 1, 79));
  EXPECT_EQ(At(afterPhase1, 1, 80), Tagged(kShown, 1, 80));
  EXPECT_EQ(draws.at(72), Place("new", 1, 40, 1, 40, 2, 80));
  EXPECT_EQ(At(rec.After(NthDraw(rec.lines, 73)), 1, 80), Tagged(kNew, 1, 80));
}

TEST(WindowWipe, FirstWindowAndCount) {
  const StepCase kCases[] = {
      {19, 182, 0, nullptr, "place new 11 39 11 39 15 49", "place new 25 39 25 39 25 49"},
  };
  for (const StepCase& c : kCases) ExpectSteps(c);
}

TEST(WindowWipe, EveryWindowIsFiveRowsByElevenColumnsUntilCutByTheEdge) {
  for (const std::string& line : DrawLines(RecordEffect(19, false).lines)) {
    TraceStep s = ParseStep(line);
    int rows = s.values[4] - s.values[2] + 1, cols = s.values[5] - s.values[3] + 1;
    bool cut = s.values[2] == 1 || s.values[4] == 25 || s.values[3] == 1 || s.values[5] == 80;
    if (!cut) {
      EXPECT_EQ(rows, 5) << line;
      EXPECT_EQ(cols, 11) << line;
    }
  }
}

}  // namespace
}  // namespace pav::testing
