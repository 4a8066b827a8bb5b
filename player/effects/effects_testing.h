// SPDX-License-Identifier: MIT
// Test support for the effects: runs one effect headless from a known
// screen with known images and records its trace together with the screen
// as it stood when each trace line was written.  Because every drawing step
// writes its line before it draws, the screen recorded with line i + 1 is
// the display right after the step of line i.
//
// Cells of the images are tagged so a test can tell where a cell came from:
// bits 13-15 hold the source (new image, old image, starting display) and
// bits 0-10 the cell's index in its 25 x 80 screen.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/headless.h"
#include "player/effects/effects.h"

namespace pav::testing {

using Screen = std::vector<uint16_t>;

enum Source : uint16_t { kNew = 1, kOld = 2, kShown = 3 };

inline uint16_t Tagged(Source s, int row, int col) {
  return uint16_t((s << 13) | ((row - 1) * 80 + (col - 1)));
}
// What a shift leaves in a vacated column: a space in the cell's attribute.
inline uint16_t Blanked(uint16_t cell) { return uint16_t((cell & 0xFF00) | 0x20); }
inline uint16_t At(const Screen& s, int row, int col) {
  return s[size_t((row - 1) * 80 + (col - 1))];
}

inline constexpr int kNewSlot = 2000, kOldSlot = 6000;

// The screen store of the tests: the new image in slot 2000, the old one in
// slot 6000, other cells 0.
inline std::vector<uint16_t> TestStore() {
  std::vector<uint16_t> store(8001, 0);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      store[size_t(kNewSlot + (r - 1) * 80 + c - 1)] = Tagged(kNew, r, c);
      store[size_t(kOldSlot + (r - 1) * 80 + c - 1)] = Tagged(kOld, r, c);
    }
  }
  return store;
}

inline Screen ImageOf(Source s) {
  Screen image(2000);
  for (int i = 0; i < 2000; ++i) image[size_t(i)] = Tagged(s, i / 80 + 1, i % 80 + 1);
  return image;
}

struct EffectSetup {
  int number = 1;
  EffectRect rect;
  bool snapshots = true;            // keep a screen per trace line
  uint64_t paceCall = 0, paceCell = 0;  // machine cycles
  std::string clock = "08:00:00";
  std::vector<uint16_t> store = TestStore();
  int newStart = kNewSlot, oldStart = kOldSlot;
};

struct EffectRecording {
  std::vector<std::string> lines;
  std::vector<Screen> screens;  // screens[i]: the display when line i was written
  Screen start, final;
  double ticks = 0;  // virtual time the effect took
  // The display once the step of line i has been drawn.
  const Screen& After(size_t i) const { return screens.at(i + 1); }
};

namespace detail {

// Keeps each trace line with the display as it stood when it was written.
struct TraceSink : LineSink {
  Machine* m;
  EffectRecording* rec;
  bool snapshots;
  TraceSink(Machine* machine, EffectRecording* recording, bool keepScreens)
      : m(machine), rec(recording), snapshots(keepScreens) {}
  void WriteLine(std::string_view line) override {
    rec->lines.emplace_back(line);
    if (snapshots) rec->screens.push_back(DisplayedCells(*m));
  }
};

}  // namespace detail

// Runs the effect on a display showing the tagged kShown screen.
inline EffectRecording RecordEffect(const EffectSetup& setup) {
  EffectRecording rec;
  HeadlessConfig config;
  config.clock = setup.clock;
  config.paceCallCycles = setup.paceCall;
  config.paceCellCycles = setup.paceCell;
  HeadlessRun run = RunHeadless(config, [&](Machine& m) {
    Console con = MakeConsole(m);
    DetectAdapter(con);
    Screen shown = ImageOf(kShown);
    for (int i = 0; i < 2000; ++i) {
      m.video[size_t(2 * i)] = uint8_t(shown[size_t(i)] & 0xFF);
      m.video[size_t(2 * i + 1)] = uint8_t(shown[size_t(i)] >> 8);
    }
    rec.start = DisplayedCells(m);
    detail::TraceSink sink(&m, &rec, setup.snapshots);
    m.trace = &sink;
    EffectContext ctx{&con, CalibrateDelay(con), false};
    uint64_t before = m.cycles;
    RunEffect(ctx, setup.number, setup.store, setup.newStart, setup.oldStart, setup.rect);
    rec.ticks = double(m.cycles - before) / double(kCyclesPerTick);
    m.trace = nullptr;
    rec.final = DisplayedCells(m);
    return 0;
  });
  EXPECT_EQ(run.status, 0);
  return rec;
}

inline EffectRecording RecordEffect(int number, bool snapshots = true) {
  EffectSetup setup;
  setup.number = number;
  setup.snapshots = snapshots;
  return RecordEffect(setup);
}

// One trace line split into its words: "place new 1 1 25 1 25 80".
struct TraceStep {
  std::string op, source;
  std::vector<int> values;
};

inline TraceStep ParseStep(const std::string& line) {
  TraceStep step;
  std::istringstream in(line);
  in >> step.op;
  if (step.op == "place") in >> step.source;
  int v;
  while (in >> v) step.values.push_back(v);
  return step;
}

inline bool IsPause(const std::string& line) {
  return line.rfind("delay ", 0) == 0 || line.rfind("ticks ", 0) == 0;
}
inline bool IsDraw(const std::string& line) {
  return line.rfind("place ", 0) == 0 || line.rfind("shift-", 0) == 0;
}

inline int CountIf(const std::vector<std::string>& lines,
                   const std::function<bool(const std::string&)>& pred) {
  int n = 0;
  for (const auto& l : lines) n += pred(l) ? 1 : 0;
  return n;
}

// The index in lines of the n-th drawing step (from 1); lines.size() when
// there are fewer.
inline size_t NthDraw(const std::vector<std::string>& lines, int n) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsDraw(lines[i]) && --n == 0) return i;
  }
  return lines.size();
}

inline std::vector<std::string> DrawLines(const std::vector<std::string>& lines) {
  std::vector<std::string> draws;
  for (const auto& l : lines) {
    if (IsDraw(l)) draws.push_back(l);
  }
  return draws;
}

// A family's table of step counts: drawing steps, pauses (all alike), and
// the first and last drawing steps.
struct StepCase {
  int number;
  int draws;
  int pauses;
  const char* pause;  // the pause line when all are alike, else nullptr
  const char* firstDraw;
  const char* lastDraw;
};

inline void ExpectSteps(const StepCase& c) {
  SCOPED_TRACE("effect " + std::to_string(c.number));
  EffectRecording rec = RecordEffect(c.number, /*snapshots=*/false);
  std::vector<std::string> draws = DrawLines(rec.lines);
  EXPECT_EQ(int(draws.size()), c.draws);
  EXPECT_EQ(CountIf(rec.lines, IsPause), c.pauses);
  if (c.pause) {
    EXPECT_EQ(CountIf(rec.lines, [&](const std::string& l) { return l == c.pause; }), c.pauses);
  }
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.front(), c.firstDraw);
  EXPECT_EQ(draws.back(), c.lastDraw);
}

// Every cell of the screen against a rule; names the first cell that fails.
inline ::testing::AssertionResult ScreenIs(
    const Screen& screen, const std::function<uint16_t(int, int)>& expected) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      uint16_t want = expected(r, c), got = At(screen, r, c);
      if (want != got) {
        return ::testing::AssertionFailure()
               << "row " << r << " column " << c << ": got " << std::hex << got
               << ", want " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The cells of the screen in a region that the new image shows.
inline int NewCellsInRow(const Screen& screen, int row) {
  int n = 0;
  for (int c = 1; c <= 80; ++c) n += At(screen, row, c) == Tagged(kNew, row, c) ? 1 : 0;
  return n;
}

}  // namespace pav::testing
