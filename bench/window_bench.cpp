// SPDX-License-Identifier: MIT
// What the window frontend does per frame, without a window: composing the
// looks of the machine's screen, drawing the whole picture, filling a
// window of each size and look with it, and the work of a one-cell change
// (the blinking cursor on a still screen) against a full-screen change.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "frontends/window/layout.h"
#include "frontends/window/picture.h"

namespace pav::window {
namespace {

Machine BusyMachine() {
  Machine m;
  ResetMachine(m, AdapterKind::Vga);
  std::mt19937 rng(7);
  for (int i = 0; i < 4000; ++i) m.video[size_t(i)] = uint8_t(rng());
  return m;
}

void BM_ComposeLooks(benchmark::State& state) {
  Machine m = BusyMachine();
  for (auto _ : state) benchmark::DoNotOptimize(ComposeLooks(m, {}));
}
BENCHMARK(BM_ComposeLooks);

void BM_RenderPicture(benchmark::State& state) {
  Machine m = BusyMachine();
  ScreenLooks looks = ComposeLooks(m, {});
  auto palette = PaletteFor(AdapterKind::Vga, "");
  for (auto _ : state) benchmark::DoNotOptimize(RenderPicture(looks, palette));
}
BENCHMARK(BM_RenderPicture);

// A full redraw of the window at scale state.range(0), 4:3 when range(1).
void BM_DrawWindow(benchmark::State& state) {
  Machine m = BusyMachine();
  Picture p = RenderPicture(ComposeLooks(m, {}), PaletteFor(AdapterKind::Vga, ""));
  int w = 0, h = 0;
  bool aspect = state.range(1) != 0;
  FrameSize(720, 400, int(state.range(0)), aspect, w, h);
  Layout l = MakeLayout(720, 400, int(state.range(0)), aspect, w, h);
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  for (auto _ : state) DrawWindow(p, l, 0xFF000000u, out.data(), w);
  state.counters["pixels"] = double(w) * h;
}
BENCHMARK(BM_DrawWindow)->Args({1, 0})->Args({1, 1})->Args({2, 1})->Args({3, 1});

// One cell redrawn and scaled, as for each phase change of the cursor.
void BM_OneCellChange(benchmark::State& state) {
  Machine m = BusyMachine();
  auto palette = PaletteFor(AdapterKind::Vga, "");
  ScreenLooks looks = ComposeLooks(m, {});
  Picture p = RenderPicture(looks, palette);
  int w = 0, h = 0;
  FrameSize(720, 400, 2, true, w, h);
  Layout l = MakeLayout(720, 400, 2, true, w, h);
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  CellLook cell = looks.cells[0];
  for (auto _ : state) {
    cell.cursorTop = cell.cursorTop == 13 ? 1 : 13;
    cell.cursorBottom = 14;
    DrawCell(p, 12, 40, cell, 16, palette);
    ScaleInto(p, l, OutputRectFor(l, {360, 192, 9, 16}), out.data(), w);
  }
}
BENCHMARK(BM_OneCellChange);

}  // namespace
}  // namespace pav::window
