// SPDX-License-Identifier: MIT
// Tests of the effect framework: every effect number from a known screen to
// a known new screen, the trace's frame and bounds, the pauses it records
// against the time the effect really took, the names, and images that do
// not fit their array.
#include "player/effects/effects_testing.h"

namespace pav::testing {
namespace {

// Rows and columns of every drawing step stay on the screen, and every
// source rectangle within its 2000-cell image.
::testing::AssertionResult StepsStayInBounds(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (!IsDraw(line) && line.rfind("save ", 0) != 0) continue;
    TraceStep s = ParseStep(line);
    const std::vector<int>& v = s.values;
    size_t rect = s.op == "place" ? 2 : 0;
    if (v.size() < rect + 4) return ::testing::AssertionFailure() << "short line: " << line;
    int top = v[rect], left = v[rect + 1], bottom = v[rect + 2], right = v[rect + 3];
    bool ok = 1 <= top && top <= bottom && bottom <= 25 && 1 <= left && left <= right &&
              right <= 80;
    if (s.op == "place") {
      long first = long(v[0] - 1) * 80 + (v[1] - 1);
      long last = first + long(bottom - top) * 80 + (right - left);
      ok = ok && first >= 0 && last < 2000;
    }
    if (!ok) return ::testing::AssertionFailure() << "out of bounds: " << line;
  }
  return ::testing::AssertionSuccess();
}

struct PauseTotals {
  double minTicks = 0, maxTicks = 0;
};

// A delay of n lasts n/44 tick; ticks n lasts between n - 1 and n ticks.
PauseTotals TracedPauses(const std::vector<std::string>& lines) {
  PauseTotals t;
  for (const std::string& line : lines) {
    TraceStep s = ParseStep(line);
    if (s.op == "delay") {
      t.minTicks += s.values[0] / 44.0;
      t.maxTicks += s.values[0] / 44.0;
    } else if (s.op == "ticks") {
      t.minTicks += s.values[0] - 1;
      t.maxTicks += s.values[0];
    }
  }
  return t;
}

class EveryEffectNumber : public ::testing::TestWithParam<int> {};

TEST_P(EveryEffectNumber, EndsShowingTheNewScreenWithAFramedBoundedTrace) {
  const int number = GetParam();
  const int acting = (number >= 1 && number <= 29) ? number : 1;
  EffectRecording rec = RecordEffect(number, /*snapshots=*/false);
  EXPECT_TRUE(ScreenIs(rec.final, [](int r, int c) { return Tagged(kNew, r, c); }));
  ASSERT_GE(rec.lines.size(), 3u);
  EXPECT_EQ(rec.lines.front(), "effect " + std::to_string(acting));
  EXPECT_EQ(rec.lines.back(), "end");
  EXPECT_EQ(CountIf(rec.lines, [](const std::string& l) { return l.rfind("effect", 0) == 0; }), 1);
  EXPECT_TRUE(StepsStayInBounds(rec.lines));
  PauseTotals pauses = TracedPauses(rec.lines);
  // ShortDelay counts whole machine cycles: up to one short per pause.
  const double slack = (CountIf(rec.lines, IsPause) + 1) / double(kCyclesPerTick);
  EXPECT_GE(rec.ticks, pauses.minTicks - slack);
  EXPECT_LE(rec.ticks, pauses.maxTicks + slack);
}

INSTANTIATE_TEST_SUITE_P(Numbers, EveryEffectNumber,
                         ::testing::Values(-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                           14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                           26, 27, 28, 29, 30, 1000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           int n = info.param;
                           return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
                         });

TEST(EffectNumbers, OutOfRangeNumbersRunInstantOnExactly) {
  for (int number : {0, 30, -1, 1000, -32768, 32767}) {
    EffectRecording rec = RecordEffect(number, false);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"effect 1", "place new 1 1 1 1 25 80", "end"}))
        << number;
  }
}

// The facts other code relies on (the library's SHOW gives an effect the
// old screen and its window by them) agree with what the effect draws.
TEST(EffectFacts, SayWhatEachEffectDraws) {
  for (int number = 1; number <= kEffectCount; ++number) {
    SCOPED_TRACE("effect " + std::to_string(number));
    const EffectFacts& facts = FactsOfEffect(number);
    EffectRecording whole = RecordEffect(number, false);
    bool placesOld = CountIf(whole.lines, [](const std::string& l) { return l.rfind("place old", 0) == 0; }) > 0;
    EXPECT_EQ(placesOld, facts.drawsOldScreen);
    EffectSetup setup;
    setup.number = number;
    setup.snapshots = false;
    setup.rect = {10, 20, 12, 30};
    EffectRecording windowed = RecordEffect(setup);
    if (!facts.takesRect) {
      EXPECT_EQ(windowed.lines, whole.lines) << "the rectangle is not this effect's";
      continue;
    }
    for (const std::string& line : DrawLines(windowed.lines)) {
      std::vector<int> v = ParseStep(line).values;
      ASSERT_GE(v.size(), 4u);
      EXPECT_TRUE(v[v.size() - 4] >= 10 && v[v.size() - 2] <= 12 && v[v.size() - 3] >= 20 && v[v.size() - 1] <= 30)
          << line;
    }
  }
  EXPECT_EQ(&FactsOfEffect(0), &FactsOfEffect(1)) << "what runs Instant On has its facts";
}

TEST(EffectNames, FollowTheEffectTable) {
  const struct {
    int number;
    const char* name;
  } kCases[] = {{1, "Instant On"},    {2, "Slide Left"},     {9, "Horiz. Blinds"},
                {10, "Vert. Blinds"}, {13, "Vert. Split"},   {16, "Puzzle Pieces"},
                {21, "Slow Dissolve"}, {26, "Slide Up/Down"}, {27, "Slide Down/Up"},
                {29, "Whip"},         {0, ""},               {30, ""},
                {-1, ""}};
  for (const auto& c : kCases) EXPECT_STREQ(EffectName(c.number), c.name) << c.number;
}

TEST(EffectImages, StartsOutsideTheArrayReadZeroCellsAndNeverCrash) {
  const struct {
    int newStart;
  } kCases[] = {{7000}, {8001}, {-500}, {1 << 30}};
  for (const auto& c : kCases) {
    EffectSetup setup;
    setup.newStart = c.newStart;
    setup.oldStart = c.newStart;
    for (int number : {1, 14, 18}) {
      setup.number = number;
      setup.snapshots = false;
      EffectRecording rec = RecordEffect(setup);
      for (int i = 0; i < 2000; ++i) {
        long at = long(c.newStart) + i;
        uint16_t want = (at >= 0 && at < 8001) ? setup.store[size_t(at)] : 0;
        ASSERT_EQ(rec.final[size_t(i)], want) << c.newStart << " effect " << number << " cell " << i;
      }
    }
  }
}

TEST(EffectContextChecks, NoConsoleDoesNothing) {
  EffectContext ctx;
  std::vector<uint16_t> store = TestStore();
  RunEffect(ctx, 16, store, 0, 0, {});
  SUCCEED();
}

}  // namespace
}  // namespace pav::testing
