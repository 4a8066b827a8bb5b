// SPDX-License-Identifier: MIT
// The cost of computing and drawing each transition effect, with display
// pacing off and pauses traced-off and skipped, on a machine without a
// frontend.  Each effect runs from the new image's previous run, so every
// cell is written as in a show.  The counter paced_s is the display time the
// effect takes at the default pacing (pauses excluded), for reference.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/pace.h"
#include "player/effects/effects.h"

namespace pav {
namespace {

struct BenchScreen {
  Machine m;
  Console con;
  std::vector<uint16_t> store = std::vector<uint16_t>(8001, 0);
  EffectContext ctx;

  BenchScreen() {
    ResetMachine(m, AdapterKind::Vga);
    SetTimeOfDay(m, 8 * 3600);
    con = MakeConsole(m);
    DetectAdapter(con);
    for (int i = 0; i < 2000; ++i) {
      store[size_t(i)] = uint16_t(0x1700 | ('A' + i % 26));
      store[size_t(2000 + i)] = uint16_t(0x4E00 | ('a' + i % 26));
    }
    ctx = EffectContext{&con, 44000, true};
  }
  // Alternates the two images so each run changes the whole screen.
  void Run(int number, int round) {
    int next = (round & 1) ? 0 : 2000;
    RunEffect(ctx, number, store, next, 2000 - next, EffectRect{});
  }
};

// Display seconds of one run at the default pacing, pauses skipped.
double PacedSeconds(int number) {
  BenchScreen s;
  s.m.paceCallCycles = PaceCycles(kDefaultPaceCallMicros);
  s.m.paceCellCycles = PaceCycles(kDefaultPaceCellMicros);
  uint64_t before = s.m.cycles;
  s.Run(number, 0);
  return double(s.m.cycles - before + s.m.paceDebt) / double(kPitHz);
}

void BM_Effect(benchmark::State& state) {
  const int number = int(state.range(0));
  BenchScreen s;
  int round = 0;
  for (auto _ : state) {
    s.Run(number, round++);
    benchmark::DoNotOptimize(s.m.video.data());
  }
  state.SetLabel(EffectName(number));
  state.counters["paced_s"] = PacedSeconds(number);
}
BENCHMARK(BM_Effect)->DenseRange(1, kEffectCount)->Unit(benchmark::kMicrosecond);

void BM_AllEffectsBackToBack(benchmark::State& state) {
  BenchScreen s;
  int round = 0;
  for (auto _ : state) {
    for (int number = 1; number <= kEffectCount; ++number) s.Run(number, round++);
    benchmark::DoNotOptimize(s.m.video.data());
  }
}
BENCHMARK(BM_AllEffectsBackToBack)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pav
