// SPDX-License-Identifier: MIT
// What the terminal frontend writes: the bytes of a full-screen change, a
// change to one colour (CLS) and a one-cell change in each colour depth
// on each of a few terminals (their capabilities from this system's
// terminfo), against the least any encoding needs for the same change with
// the sequences that terminal has, and the bytes and frames of a whole
// Fast Dissolve presented at the frontend's 60 frames a second on a
// virtual clock.  The timings are the encoder's own cost per frame.
//
// The least: the changed cells in runs of cells that look alike (on one
// row), each run written at its cheapest: its glyphs, its first glyph and
// a repeat, or, for a blank run where erasing fills with the pen's
// background, an erase of so many characters, of the rest of the line or
// of the rest of the screen; before each run the shortest SGR from the
// pen the last run left and the shortest cursor move from where it left
// the cursor (after it, or at its start when erased), or the bytes of the
// cells between written again whatever the pen; the whole taken the
// cheapest way through, with or without clearing the screen to one colour
// first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "frontends/cp437.h"
#include "frontends/terminal/capabilities.h"
#include "frontends/terminal/encoder.h"
#include "machine/pace.h"
#include "player/effects/effects.h"

namespace pav {
namespace {

constexpr int kCells = kScreenRows * kScreenColumns;
const char* const kTerminals[] = {"xterm-256color", "tmux-256color", "screen-256color", "linux"};
const char* const kDepths[] = {"truecolor", "256", "16"};

bool Blank(const TermCell& c) { return IsBlankGlyph(c.ch) && !c.underline; }
bool NeedsFg(const TermCell& c) { return !Blank(c) || c.underline; }

// Shortest SGR that takes the pen to what `cell` needs.
size_t LeastSgr(const TermPen& pen, const TermCell& cell, ColorDepth depth) {
  std::string params;
  auto add = [&params](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
  if (pen.underline != int(cell.underline)) add(cell.underline ? "4" : "24");
  if (NeedsFg(cell) && pen.fg != cell.fg) add(ColorParams(cell.fg, false, depth));
  if (pen.bg != cell.bg) add(ColorParams(cell.bg, true, depth));
  return params.empty() ? 0 : params.size() + 3;
}

void TakePen(TermPen& pen, const TermCell& cell) {
  if (NeedsFg(cell)) pen.fg = cell.fg;
  pen.bg = cell.bg;
  pen.underline = cell.underline;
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

// Alike: the same on the terminal (blanks by their background alone).
bool Alike(const TermCell& a, const TermCell& b) { return SameLook(a, b); }

struct LeastRun {
  int first, last;
  bool toRowEnd, toScreenEnd;
};

// The least for the change from `shown` (a screen of 80 x 25 cells on a
// terminal of that size, so no border) written with the pen and cursor
// given.
size_t LeastOver(const std::array<TermCell, kCells>& shown, const TermFrame& after, TermPen pen, int row,
                 int col, const EncodeConfig& c) {
  int tail = kCells;
  while (tail > 0 && Blank(after.cells[tail - 1]) && (tail == kCells || after.cells[tail - 1].bg == after.cells[tail].bg)) --tail;
  std::vector<LeastRun> runs;
  for (int i = 0; i < kCells; ++i) {
    if (Alike(shown[i], after.cells[i])) continue;
    int end = (i / kScreenColumns + 1) * kScreenColumns, j = i + 1, last = i;
    for (; j < end && Alike(after.cells[j], after.cells[i]); ++j) {
      if (!Alike(shown[j], after.cells[j])) last = j;
    }
    runs.push_back({i, last, j == end, i >= tail});
    i = j - 1;
  }
  const size_t kNone = SIZE_MAX / 2;
  struct State {
    size_t cost;
    int row, col;
  };
  std::array<State, 2> states{State{0, row, col}, State{kNone, -1, -1}};
  size_t best = kNone;
  for (size_t k = 0; k < runs.size(); ++k) {
    const LeastRun& r = runs[k];
    const TermCell& look = after.cells[r.first];
    int rr = r.first / kScreenColumns, rc = r.first % kScreenColumns, n = r.last - r.first + 1;
    size_t sgr = LeastSgr(pen, look, c.depth);
    TakePen(pen, look);
    size_t write = 0;
    for (int i = r.first; i <= r.last; ++i) write += GlyphBytes(after.cells[i]);
    size_t body[2] = {write, kNone};  // the cursor after the run, at its start
    if (c.repeat && n >= 2) body[0] = std::min(body[0], GlyphBytes(look) + 3 + Digits(n - 1));
    size_t toEnd = kNone;
    if (c.bce && Blank(look)) {
      if (c.eraseChars && n >= 2) body[1] = 3 + Digits(n);
      if (c.eraseLine && r.toRowEnd) body[1] = std::min<size_t>(body[1], 3);
      if (c.eraseDisplay && r.toScreenEnd) toEnd = 3;
    }
    std::array<State, 2> next{State{kNone, rr, r.last % kScreenColumns + 1}, State{kNone, rr, rc}};
    if (next[0].col >= kScreenColumns) next[0].row = next[0].col = -1;
    for (const State& s : states) {
      if (s.cost >= kNone) continue;
      size_t move = LeastMove(s.row, s.col, rr, rc);
      if (s.row == rr && s.col >= 0 && s.col < rc) {
        size_t gap = 0;
        for (int j = rr * kScreenColumns + s.col; j < r.first; ++j) gap += GlyphBytes(after.cells[j]);
        move = std::min(move, gap);
      }
      size_t start = s.cost + move + sgr;
      for (int w = 0; w < 2; ++w) next[w].cost = std::min(next[w].cost, start + body[w]);
      best = std::min(best, start + toEnd);
    }
    states = next;
  }
  return std::min({best, states[0].cost, states[1].cost});
}

// The least described at the top.
size_t LeastBytes(const TermFrame& before, const TermFrame& after, const TermShown& shown, const EncodeConfig& c) {
  size_t least = LeastOver(before.cells, after, shown.pen, shown.row, shown.col, c);
  if (!c.bce || !c.eraseDisplay) return least;
  for (uint8_t fill = 0; fill < 16; ++fill) {
    TermCell blank;
    blank.bg = fill;
    std::array<TermCell, kCells> cleared;
    cleared.fill(blank);
    TermPen pen = shown.pen;
    size_t clear = LeastSgr(pen, blank, c.depth) + 4;
    TakePen(pen, blank);
    least = std::min(least, clear + LeastOver(cleared, after, pen, shown.row, shown.col, c));
  }
  return least;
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
    case 3: {
      Change c{"show screen to one colour", ShowScreen(1, 3, 4, "First slide"), {}};
      for (TermCell& cell : c.after.cells) cell = TermCell{' ', 15, 4, false};  // every cell changes
      return c;
    }
    default: {
      Change c{"one cell", ShowScreen(1, 3, 4, "First slide"), {}};
      c.after = c.before;
      c.after.cells[12 * kScreenColumns + 40].ch = 'Z';
      return c;
    }
  }
}

// The encoder's configuration for a terminal of this system's terminfo.
bool TerminalConfig(benchmark::State& state, int terminal, int depth, EncodeConfig& config) {
  config.depth = ColorDepth(depth);
  if (CapabilitiesOf(kTerminals[terminal], config)) return true;
  state.SkipWithError("terminfo does not know the terminal");
  return false;
}

void BM_TerminalChangeBytes(benchmark::State& state) {
  Change change = MakeChange(int(state.range(0)));
  EncodeConfig config;
  if (!TerminalConfig(state, int(state.range(2)), int(state.range(1)), config)) return;
  TermGeometry g = PlaceScreen(25, 80);
  TermShown base;
  EncodeFrame(base, change.before, g, config);
  size_t bytes = 0;
  for (auto _ : state) {
    TermShown shown = base;
    bytes = EncodeFrame(shown, change.after, g, config).size();
    benchmark::DoNotOptimize(bytes);
  }
  size_t least = LeastBytes(change.before, change.after, base, config);
  state.SetLabel(std::string(change.name) + ", " + kDepths[state.range(1)] + ", " + kTerminals[state.range(2)]);
  state.counters["bytes"] = double(bytes);
  state.counters["least"] = double(least);
  state.counters["ratio"] = least ? double(bytes) / double(least) : 1.0;
}
BENCHMARK(BM_TerminalChangeBytes)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}, {0, 1, 2, 3}})
    ->ArgNames({"change", "depth", "terminal"})
    ->Unit(benchmark::kMicrosecond);

// The terminal host's pacing on a virtual clock: a frame when 1/60 s has
// passed since the last one that wrote anything.
class FrameCountingHost : public Host {
 public:
  explicit FrameCountingHost(const EncodeConfig& config) : config_(config) {}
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
  EncodeConfig config;
  if (!TerminalConfig(state, int(state.range(1)), int(state.range(0)), config)) return;
  size_t bytes = 0, frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    Machine m;
    ResetMachine(m, AdapterKind::Vga);
    SetTimeOfDay(m, 8 * 3600);
    m.paceCallCycles = PaceCycles(kDefaultPaceCallMicros);
    m.paceCellCycles = PaceCycles(kDefaultPaceCellMicros);
    FrameCountingHost host(config);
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
  state.SetLabel(std::string("Fast Dissolve, ") + kDepths[state.range(0)] + ", " + kTerminals[state.range(1)]);
  state.counters["bytes"] = double(bytes);
  state.counters["frames"] = double(frames);
  state.counters["effect_s"] = seconds;
}
BENCHMARK(BM_TerminalFastDissolveBytes)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"depth", "terminal"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pav
