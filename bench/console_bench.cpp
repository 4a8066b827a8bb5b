// SPDX-License-Identifier: MIT
// The cost of the console's full-screen copies on the machine, and of a
// mix of console operations in a headless run (pacing off).
#include <benchmark/benchmark.h>

#include <vector>

#include "console/console.h"
#include "frontends/headless/headless.h"

namespace pav {
namespace {

// The rectangle is the whole 25 x 80 screen, so the image must hold 2000 cells. Machine and
// console are made before the loop and are not timed.
void BM_PutRectFullScreen(benchmark::State& state) {
  Machine m;
  Console con = MakeConsole(m);
  std::vector<uint16_t> image(2000, 0x1E41);
  for (auto _ : state) {
    PutRect(con, 1, 1, 25, 80, 80, image);
    benchmark::DoNotOptimize(m.video[0]);
  }
  // Items are cells, so the reported rate is cells per second.
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PutRectFullScreen);

void BM_SaveRectFullScreen(benchmark::State& state) {
  Machine m;
  Console con = MakeConsole(m);
  // Sized once outside the loop, so that no allocation is timed with the copy.
  std::vector<uint16_t> copy(2000);
  for (auto _ : state) {
    SaveRect(con, 1, 1, 25, 80, copy);
    benchmark::DoNotOptimize(copy[0]);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_SaveRectFullScreen);

// 10,000 mixed operations: cells, rectangles, frames, shifts, text, keys.
void BM_MixedOperationsHeadless(benchmark::State& state) {
  std::vector<uint16_t> image(2000, 0x1F30);
  std::vector<uint16_t> copy(2000);
  for (auto _ : state) {
    // Each iteration starts its own headless run, so the time includes setting up the machine and
    // console.
    HeadlessConfig cfg;
    RunHeadless(cfg, [&](Machine& m) {
      Console con = MakeConsole(m);
      for (int i = 0; i < 1000; ++i) {
        // Rows run from 1 to 20 and columns from 1 to 70. The largest shape, the frame, then ends
        // at row 25 and column 80 at most, just inside the screen.
        int r = 1 + i % 20, c = 1 + i % 70;
        PutCell(con, r, c, 'x', 0x1E);
        PutRect(con, r, c, r + 4, c + 9, 80, image);
        SaveRect(con, r, c, r + 4, c + 9, copy);
        DrawFrame(con, r, c, r + 5, c + 10, 2, 0x1F);
        PaintRect(con, r, c, r + 2, c + 5, 0x70);
        ShiftRectLeft(con, r, c, r + 3, c + 9, 1, 255);
        LocateCursor(con, r, c);
        WriteText(con, "hello");
        PrintAtCursor(con, "world", 0x4F);
        ReadKey(con);
      }
      return 0;
    });
  }
  // Ten console calls per pass, 1000 passes: adding or removing a call changes this factor.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_MixedOperationsHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pav
