// SPDX-License-Identifier: MIT
// What the terminal frontend writes: the bytes of a full-screen change and
// of a one-cell change in each colour depth, against the least any
// encoding needs for the same change (counter least: every changed cell's
// UTF-8 glyph, the shortest SGR at each colour change in screen order, and
// the shortest cursor move, or the rewritten cells, across each gap), and
// the bytes and frames of a whole Fast Dissolve presented at the
// frontend's 60 frames a second on a virtual clock.  The timings are the
// encoder's own cost per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "frontends/cp437.h"
#include "frontends/terminal/encoder.h"
#include "machine/pace.h"
#include "player/effects/effects.h"

namespace pav {
namespace {

constexpr int kCells = kScreenRows * kScreenColumns;

// Shortest SGR that takes the pen to what `cell` needs.
size_t LeastSgr(const TermPen& pen, const TermCell& cell, ColorDepth depth) {
  bool needsFg = !IsBlankGlyph(cell.ch) || cell.underline;
  std::string params;
  auto add = [&params](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
  if (pen.underline != int(cell.underline)) add(cell.underline ? "4" : "24");
  if (needsFg && pen.fg != cell.fg) add(ColorParams(cell.fg, false, depth));
  if (pen.bg != cell.bg) add(ColorParams(cell.bg, true, depth));
  return params.empty() ? 0 : params.size() + 3;
}

size_t GlyphBytes(const TermCell& c) { return IsBlankGlyph(c.ch) ? 1 : Cp437Utf8(c.ch).size(); }

size_t Digits(int n) { return std::to_string(n).size(); }

// The shortest of the cursor moves a terminal has: absolute, along the row,
// along the column; from an unknown place only the absolute one.
size_t LeastMove(int r0, int c0, int r, int c) {
  size_t best = 3 + (r || c ? Digits(r + 1) : 0) + (c ? 1 + Digits(c + 1) : 0);
  if (r0 < 0 || c0 < 0) return best;
  auto n = [](int d) { return d == 1 ? 0 : Digits(d); };
  if (r0 == r && c != c0) best = std::min({best, 3 + n(std::abs(c - c0)), 3 + n(c + 1)});
  if (r0 == r && c < c0 && c0 - c <= 3) best = std::min<size_t>(best, size_t(c0 - c));  // backspaces
  if (c0 == c && r != r0) best = std::min(best, 3 + n(std::abs(r - r0)));
  if (r0 == r && c == c0) best = 0;
  return best;
}

// The lower bound described at the top, for a change written in screen
// order from the pen and cursor the terminal has.
size_t LeastBytes(const TermFrame& before, const TermFrame& after, const TermShown& shown,
                  ColorDepth depth) {
  size_t bytes = 0;
  TermPen pen = shown.pen;
  int row = shown.row, col = shown.col;
  for (int i = 0; i < kCells; ++i) {
    if (SameLook(before.cells[i], after.cells[i])) continue;
    int r = i / kScreenColumns, c = i % kScreenColumns;
    size_t move = LeastMove(row, col, r, c);
    if (row == r && col < c) {
      size_t gap = 0;
      for (int j = r * kScreenColumns + col; j < i; ++j) gap += GlyphBytes(after.cells[j]);
      move = std::min(move, gap);
    }
    const TermCell& cell = after.cells[i];
    bytes += move + LeastSgr(pen, cell, depth) + GlyphBytes(cell);
    if (!IsBlankGlyph(cell.ch) || cell.underline) pen.fg = cell.fg;
    pen.bg = cell.bg;
    pen.underline = cell.underline;
    row = r;
    col = c + 1;
  }
  return bytes;
}

// A show-like screen: a background, a framed panel, a title, a few lines.
TermFrame ShowScreen(uint8_t bg, uint8_t panel, int top, const char* title) {
  TermFrame f;
  for (TermCell& c : f.cells) c = TermCell{' ', 7, bg, false};
  for (int r = top; r < top + 12; ++r) {
    for (int c = 10; c < 70; ++c) {
      bool edge = r == top || r == top + 11 || c == 10 || c == 69;
      f.cells[r * kScreenColumns + c] = TermCell{uint8_t(edge ? 0xDB : ' '), 15, panel, false};
    }
  }
  for (int k = 0; title[k]; ++k) f.cells[(top + 2) * kScreenColumns + 20 + k] = TermCell{uint8_t(title[k]), 14, panel, false};
  for (int line = 0; line < 6; ++line) {
    for (int k = 0; k < 40; ++k) {
      f.cells[(top + 4 + line) * kScreenColumns + 15 + k] = TermCell{uint8_t('a' + (k * 7 + line) % 26), 15, panel, false};
    }
  }
  return f;
}

TermFrame RandomScreen(uint32_t seed) {
  std::mt19937 rng(seed);
  TermFrame f;
  for (TermCell& c : f.cells) c = TermCell{uint8_t(rng()), uint8_t(rng() & 15), uint8_t(rng() & 7), false};
  return f;
}

struct Change {
  const char* name;
  TermFrame before, after;
};

Change MakeChange(int which) {
  switch (which) {
    case 0: return {"show screen to show screen", ShowScreen(1, 3, 4, "First slide"), ShowScreen(4, 2, 8, "Second slide")};
    case 1: return {"random to random", RandomScreen(1), RandomScreen(2)};
    default: {
      Change c{"one cell", ShowScreen(1, 3, 4, "First slide"), {}};
      c.after = c.before;
      c.after.cells[12 * kScreenColumns + 40].ch = 'Z';
      return c;
    }
  }
}

void BM_TerminalChangeBytes(benchmark::State& state) {
  Change change = MakeChange(int(state.range(0)));
  EncodeConfig config{ColorDepth(state.range(1)), true, true};
  TermGeometry g = PlaceScreen(25, 80);
  TermShown base;
  EncodeFrame(base, change.before, g, config);
  size_t bytes = 0;
  for (auto _ : state) {
    TermShown shown = base;
    bytes = EncodeFrame(shown, change.after, g, config).size();
    benchmark::DoNotOptimize(bytes);
  }
  static const char* const kDepths[] = {"truecolor", "256", "16"};
  state.SetLabel(std::string(change.name) + ", " + kDepths[state.range(1)]);
  state.counters["bytes"] = double(bytes);
  state.counters["least"] = double(LeastBytes(change.before, change.after, base, config.depth));
}
BENCHMARK(BM_TerminalChangeBytes)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// The terminal host's pacing on a virtual clock: a frame when 1/60 s has
// passed since the last one that wrote anything.
class FrameCountingHost : public Host {
 public:
  explicit FrameCountingHost(ColorDepth depth) : config_{depth, true, true} {}
  void Wait(Machine& m, const WaitRequest& r) override {
    if (r.hasDeadline && r.deadline > m.cycles) m.cycles = r.deadline;
    Present(m, false);
  }
  void Sync(Machine& m) override { Present(m, false); }
  void Stall(Machine& m, uint64_t cycles) override { m.cycles += cycles; }
  int RunChild(Machine&, const ChildCommand&) override { return -1; }
  void Present(Machine& m, bool force) {
    if (!force && m.cycles < nextFrame_) return;
    std::string out = EncodeFrame(shown_, ComposeFrame(m, ComposeOptions{}), PlaceScreen(25, 80), config_);
    if (out.empty()) return;
    bytes += out.size();
    frames++;
    nextFrame_ = m.cycles + kPitHz / 60;
  }
  size_t bytes = 0, frames = 0;

 private:
  EncodeConfig config_;
  TermShown shown_;
  uint64_t nextFrame_ = 0;
};

void BM_TerminalFastDissolveBytes(benchmark::State& state) {
  size_t bytes = 0, frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    Machine m;
    ResetMachine(m, AdapterKind::Vga);
    SetTimeOfDay(m, 8 * 3600);
    m.paceCallCycles = PaceCycles(kDefaultPaceCallMicros);
    m.paceCellCycles = PaceCycles(kDefaultPaceCellMicros);
    FrameCountingHost host(ColorDepth(state.range(0)));
    m.host = &host;
    Console con = MakeConsole(m);
    std::vector<uint16_t> store(8001, 0);
    TermFrame a = ShowScreen(1, 3, 4, "First slide"), b = ShowScreen(4, 2, 8, "Second slide");
    for (int i = 0; i < kCells; ++i) {
      store[size_t(i)] = uint16_t(a.cells[i].ch | (a.cells[i].fg | a.cells[i].bg << 4) << 8);
      store[size_t(2000 + i)] = uint16_t(b.cells[i].ch | (b.cells[i].fg | b.cells[i].bg << 4) << 8);
    }
    EffectContext ctx{&con, 44000, false};
    RunEffect(ctx, 1, store, 0, 2000, EffectRect{});
    host.Present(m, true);
    size_t before = host.bytes, framesBefore = host.frames;
    uint64_t start = m.cycles;
    RunEffect(ctx, 20, store, 2000, 0, EffectRect{});
    host.Present(m, true);
    bytes = host.bytes - before;
    frames = host.frames - framesBefore;
    seconds = double(m.cycles - start) / double(kPitHz);
    m.host = nullptr;
  }
  static const char* const kDepths[] = {"truecolor", "256", "16"};
  state.SetLabel(std::string("Fast Dissolve, ") + kDepths[state.range(0)]);
  state.counters["bytes"] = double(bytes);
  state.counters["frames"] = double(frames);
  state.counters["effect_s"] = seconds;
}
BENCHMARK(BM_TerminalFastDissolveBytes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pav
