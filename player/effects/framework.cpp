// SPDX-License-Identifier: MIT
// The effect dispatcher and table, the drawing steps and pauses every
// effect is built from, the numeric conventions and the random generator.
//
// Each drawing step writes its trace line first and then draws, so the
// trace is an exact, ordered record of what reached the screen.  The table
// is the one place that ties an effect number to its name and routine.
#include <algorithm>
#include <cmath>

#include "player/effects/framework.h"

namespace pav {

namespace {

struct EffectEntry {
  EffectFacts facts;
  void (*routine)(EffectRun&);
  void (*rectRoutine)(EffectRun&, EffectRect);  // the effects that take the rectangle
};

// name, draws the old screen, takes the rectangle, extra pace calls a step
constexpr EffectEntry kEffects[kEffectCount] = {
    {{"Instant On", false, false, 0}, InstantOn, nullptr},
    {{"Slide Left", false, false, 0}, SlideLeft, nullptr},
    {{"Slide Right", false, false, 0}, SlideRight, nullptr},
    {{"Slide Up", false, false, 0}, SlideUp, nullptr},
    {{"Slide Down", false, false, 0}, SlideDown, nullptr},
    {{"Overlay", false, false, 0}, Overlay, nullptr},
    {{"Wipe Left", false, false, 0}, WipeLeft, nullptr},
    {{"Wipe Right", false, false, 0}, WipeRight, nullptr},
    {{"Horiz. Blinds", false, false, 0}, HorizBlinds, nullptr},
    {{"Vert. Blinds", false, false, 0}, VertBlinds, nullptr},
    {{"Squeeze In", false, false, 0}, SqueezeIn, nullptr},
    {{"Squeeze Out", false, false, 0}, SqueezeOut, nullptr},
    {{"Vert. Split", false, false, 0}, VertSplit, nullptr},
    {{"Open Curtain", true, false, 0}, OpenCurtain, nullptr},
    {{"Close Curtain", false, false, 0}, CloseCurtain, nullptr},
    {{"Puzzle Pieces", false, false, 0}, PuzzlePieces, nullptr},
    {{"Radar", false, false, 0}, Radar, nullptr},
    {{"Page Roll", true, false, 0}, PageRoll, nullptr},
    // At the drawing rates alone its spiral of few, small windows would be
    // over in a sixth of a second.
    {{"Window Wipe", false, false, 6}, WindowWipe, nullptr},
    {{"Fast Dissolve", false, false, 0}, FastDissolve, nullptr},
    {{"Slow Dissolve", false, true, 0}, nullptr, SlowDissolve},
    {{"Explode", false, true, 0}, nullptr, Explode},
    {{"Snake", false, false, 0}, Snake, nullptr},
    {{"Pour Out", false, false, 0}, PourOut, nullptr},
    {{"Drip Down", false, false, 0}, DripDown, nullptr},
    {{"Slide Up/Down", false, false, 0}, SlideUpDown, nullptr},
    {{"Slide Down/Up", false, false, 0}, SlideDownUp, nullptr},
    {{"Weave", false, false, 0}, Weave, nullptr},
    {{"Whip", false, false, 0}, Whip, nullptr},
};

bool FitsImage(std::span<const uint16_t> cells, int start) {
  return start >= 0 && size_t(start) + kImageCells <= cells.size();
}

// The 2000 cells of an image; one that runs past the array is copied into
// the run's padding (slot 0 or 1 of it) with zero cells after the array.
std::span<const uint16_t> ImageAt(EffectRun& run, std::span<const uint16_t> cells,
                                  int start, int slot) {
  if (FitsImage(cells, start)) return cells.subspan(size_t(start), kImageCells);
  uint16_t* dst = run.padding.data() + slot * kImageCells;
  for (int i = 0; i < kImageCells; ++i) {
    long at = long(start) + i;
    dst[i] = (at >= 0 && size_t(at) < cells.size()) ? cells[size_t(at)] : 0;
  }
  return {dst, size_t(kImageCells)};
}

// Rows and columns of the screen clipped to 1..25 and 1..80.
EffectRect ClipToScreen(EffectRect r) {
  return {std::max(r.top, 1), std::max(r.left, 1), std::min(r.bottom, 25),
          std::min(r.right, 80)};
}

// Copies the image rectangle at image cell (row, col) onto the screen.
void PutFrom(EffectRun& run, std::span<const uint16_t> image, int row, int col,
             int top, int left, int bottom, int right) {
  long offset = long(row - 1) * kImageWidth + (col - 1);
  if (offset < 0 || offset >= kImageCells) return;
  PutRect(run.con, top, left, bottom, right, kImageWidth, image.subspan(size_t(offset)));
}

void TracePlace(EffectRun& run, const char* source, int row, int col, int top,
                int left, int bottom, int right) {
  TraceLine(*run.con.m, "place %s %d %d %d %d %d %d", source, row, col, top, left,
            bottom, right);
}

}  // namespace

void RunEffect(EffectContext& ctx, int number, std::span<const uint16_t> cells,
               int newStart, int oldStart, EffectRect rect) {
  if (!ctx.con || !ctx.con->m) return;
  if (number < 1 || number > kEffectCount) number = 1;
  const EffectEntry& entry = kEffects[number - 1];
  EffectRun run{*ctx.con, entry.facts, ctx.calibration, ctx.skipPauses, {}, {}, {}};
  if (!FitsImage(cells, newStart) || !FitsImage(cells, oldStart)) {
    run.padding.assign(2 * kImageCells, 0);
  }
  run.newImage = ImageAt(run, cells, newStart, 0);
  run.oldImage = ImageAt(run, cells, oldStart, 1);
  TraceLine(*run.con.m, "effect %d", number);
  if (entry.rectRoutine) {
    EffectRect clipped = ClipToScreen(rect);
    if (clipped.top <= clipped.bottom && clipped.left <= clipped.right) {
      entry.rectRoutine(run, clipped);
    }
  } else {
    entry.routine(run);
  }
  TraceLine(*run.con.m, "end");
}

const EffectFacts& FactsOfEffect(int number) {
  if (number < 1 || number > kEffectCount) number = 1;
  return kEffects[number - 1].facts;
}

const char* EffectName(int number) {
  if (number < 1 || number > kEffectCount) return "";
  return kEffects[number - 1].facts.name;
}

void RevealRect(EffectRun& run, int top, int left, int bottom, int right) {
  TracePlace(run, "new", top, left, top, left, bottom, right);
  PutFrom(run, run.newImage, top, left, top, left, bottom, right);
}

void PlaceRect(EffectRun& run, int row, int col, int top, int left, int bottom,
               int right) {
  TracePlace(run, "new", row, col, top, left, bottom, right);
  PutFrom(run, run.newImage, row, col, top, left, bottom, right);
}

void PlaceOldRect(EffectRun& run, int row, int col, int top, int left, int bottom,
                  int right) {
  TracePlace(run, "old", row, col, top, left, bottom, right);
  PutFrom(run, run.oldImage, row, col, top, left, bottom, right);
}

void CopyBackRect(EffectRun& run, std::span<const uint16_t> copy, int top, int left,
                  int bottom, int right) {
  TracePlace(run, "copy", top, left, top, left, bottom, right);
  if (copy.size() < size_t(kImageCells)) return;
  PutFrom(run, copy.first(kImageCells), top, left, top, left, bottom, right);
}

void SaveScreenRect(EffectRun& run, std::span<uint16_t> copy, int top, int left,
                    int bottom, int right) {
  TraceLine(*run.con.m, "save %d %d %d %d", top, left, bottom, right);
  SaveRect(run.con, top, left, bottom, right, copy);
}

void ShiftLeft(EffectRun& run, int top, int left, int bottom, int right, int n) {
  TraceLine(*run.con.m, "shift-left %d %d %d %d %d", top, left, bottom, right, n);
  ShiftRectLeft(run.con, top, left, bottom, right, n, 255);
}

void ShiftRight(EffectRun& run, int top, int left, int bottom, int right, int n) {
  TraceLine(*run.con.m, "shift-right %d %d %d %d %d", top, left, bottom, right, n);
  ShiftRectRight(run.con, top, left, bottom, right, n, 255);
}

void DelayUnits(EffectRun& run, int n) {
  TraceLine(*run.con.m, "delay %d", n);
  if (!run.skipPauses) ShortDelay(run.con, n, run.calibration);
}

void TickPause(EffectRun& run, int n) {
  TraceLine(*run.con.m, "ticks %d", n);
  if (!run.skipPauses) WaitTicks(run.con, n);
}

void PaceStep(EffectRun& run) {
  for (int i = 0; i < run.facts.stepPaceCalls; ++i) PaceDraw(*run.con.m, 0);
}

namespace {

int To16(double x) {
  if (!(x > -32768.0)) return -32768;  // also NaN
  if (x > 32767.0) return 32767;
  return int(x);
}

}  // namespace

int FloorOf(double x) { return To16(std::floor(x)); }

int Nearest(double x) {
  double below = std::floor(x);
  double fraction = x - below;
  if (fraction > 0.5) return To16(below + 1);
  if (fraction < 0.5) return To16(below);
  return To16(std::fmod(below, 2.0) == 0.0 ? below : below + 1);
}

void ReseedFromClock(EffectRandom& random, const Machine& m) {
  random.state = HundredthsOfDay(m);
}

double NextRandom(EffectRandom& random) {
  random.state = random.state * 1664525u + 1013904223u;
  return double(random.state >> 8) * (1.0 / 16777216.0);
}

}  // namespace pav
