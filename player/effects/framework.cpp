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
  const char* name;
  void (*routine)(EffectRun&);
  void (*rectRoutine)(EffectRun&, EffectRect);  // 21 and 22
};

constexpr EffectEntry kEffects[kEffectCount] = {
    {"Instant On", InstantOn, nullptr},       {"Slide Left", SlideLeft, nullptr},
    {"Slide Right", SlideRight, nullptr},     {"Slide Up", SlideUp, nullptr},
    {"Slide Down", SlideDown, nullptr},       {"Overlay", Overlay, nullptr},
    {"Wipe Left", WipeLeft, nullptr},         {"Wipe Right", WipeRight, nullptr},
    {"Horiz. Blinds", HorizBlinds, nullptr},  {"Vert. Blinds", VertBlinds, nullptr},
    {"Squeeze In", SqueezeIn, nullptr},       {"Squeeze Out", SqueezeOut, nullptr},
    {"Vert. Split", VertSplit, nullptr},      {"Open Curtain", OpenCurtain, nullptr},
    {"Close Curtain", CloseCurtain, nullptr}, {"Puzzle Pieces", PuzzlePieces, nullptr},
    {"Radar", Radar, nullptr},                {"Page Roll", PageRoll, nullptr},
    {"Window Wipe", WindowWipe, nullptr},     {"Fast Dissolve", FastDissolve, nullptr},
    {"Slow Dissolve", nullptr, SlowDissolve}, {"Explode", nullptr, Explode},
    {"Snake", Snake, nullptr},                {"Pour Out", PourOut, nullptr},
    {"Drip Down", DripDown, nullptr},         {"Slide Up/Down", SlideUpDown, nullptr},
    {"Slide Down/Up", SlideDownUp, nullptr},  {"Weave", Weave, nullptr},
    {"Whip", Whip, nullptr},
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
  EffectRun run{*ctx.con, ctx.calibration, ctx.skipPauses, {}, {}, {}};
  if (!FitsImage(cells, newStart) || !FitsImage(cells, oldStart)) {
    run.padding.assign(2 * kImageCells, 0);
  }
  run.newImage = ImageAt(run, cells, newStart, 0);
  run.oldImage = ImageAt(run, cells, oldStart, 1);
  TraceLine(*run.con.m, "effect %d", number);
  const EffectEntry& entry = kEffects[number - 1];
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

const char* EffectName(int number) {
  if (number < 1 || number > kEffectCount) return "";
  return kEffects[number - 1].name;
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

void PaceStep(EffectRun& run, int calls) {
  for (int i = 0; i < calls; ++i) PaceDraw(*run.con.m, 0);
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
