// SPDX-License-Identifier: MIT
// Puzzle pieces, radar and window wipe: effects that follow computed paths.
// Slopes and angles are held as 32-bit floats (rounded when stored) while
// products and sums are formed in double, as the original arithmetic did.
//
// Puzzle Pieces keeps, for one run, a table of 40 placed-flags and a copy of
// the screen (packed rows of 80) taken afresh before each piece flies; the
// copy repaints the trail a piece leaves.  Radar and Window Wipe keep only
// counters and always draw the same sequence.
#include <array>
#include <cmath>
#include <vector>

#include "player/effects/framework.h"

namespace pav {

namespace {

constexpr int kPieces = 40;

// The last drawn lower right corner of a flying piece (0: not drawn yet).
struct PieceTrail {
  int bottom = 0, right = 0;
};

// Repaints from the copy the strips below and right of the piece's new
// rectangle that its previous one covered.
void CopyBackTrail(EffectRun& run, std::span<const uint16_t> copy, const PieceTrail& last,
                   int r, int c, int rb, int cb) {
  if (rb < last.bottom) CopyBackRect(run, copy, rb + 1, c, last.bottom, last.right);
  if (cb < last.right) CopyBackRect(run, copy, r, cb + 1, last.bottom, last.right);
}

// Flies piece k from the bottom right corner to its home.
void FlyPiece(EffectRun& run, std::span<uint16_t> copy, int k) {
  const int pr = (k - 1) / 8 * 5 + 1, pc = (k - 1) % 8 * 10 + 1;
  SaveScreenRect(run, copy, 1, 1, 25, 80);
  const int dr = 25 - pr, dc = 80 - pc;
  PieceTrail last;
  const int dist = Nearest(std::sqrt(double(dc * dc + dr * dr)));
  const float quotient = float(double(dc) / double(dr));
  const float angle = float(std::atan(double(quotient)));
  for (int s = dist; s >= 0; s -= 3) {
    int r = Nearest(s * std::cos(double(angle)) + pr);
    int c = Nearest(s * std::sin(double(angle)) + pc);
    int rb = MinOf(25, r + 4), cb = MinOf(80, c + 9);
    PlaceRect(run, pr, pc, r, c, rb, cb);
    CopyBackTrail(run, copy, last, r, c, rb, cb);
    last = {rb, cb};
  }
  PlaceRect(run, pr, pc, pr, pc, pr + 4, pc + 9);
  CopyBackTrail(run, copy, last, pr, pc, pr + 4, pc + 9);
}

}  // namespace

void PuzzlePieces(EffectRun& run) {
  EffectRandom random;
  ReseedFromClock(random, *run.con.m);
  std::array<bool, kPieces + 1> placed{};
  std::vector<uint16_t> copy(kImageCells, 0);
  for (int n = 0; n < kPieces; ++n) {
    int k;
    do {
      k = Clamp(FloorOf(kPieces * NextRandom(random) + 1), 1, kPieces);
    } while (placed[size_t(k)]);
    placed[size_t(k)] = true;
    FlyPiece(run, copy, k);
  }
}

namespace {

// A slope as the original held it: the quotient rounded to single precision.
double Slope(double numerator, double denominator) {
  return double(float(numerator / denominator));
}

// Twelve o'clock round to three o'clock (phases 1 and 2).
void RadarUpperRight(EffectRun& run) {
  for (int x = 40; x <= 80; x += 8) {
    double t = Slope(x - 40, 12);
    for (int r = 1; r <= 12; ++r) RevealRect(run, r, 40, r, FloorOf((13 - r) * t) + 40);
  }
  for (int r0 = 2; r0 <= 12; ++r0) {
    double t = Slope(40, 13 - r0);
    for (int r = r0; r <= 12; ++r) {
      RevealRect(run, 1, 40, r, MinOf(FloorOf((13 - r) * t) + 40, 80));
    }
  }
}

// Three o'clock round to nine o'clock (phases 3, 4 and 5).
void RadarLower(EffectRun& run) {
  for (int r0 = 13; r0 <= 25; ++r0) {
    double t = Slope(40, r0 - 12);
    for (int r = 13; r <= r0; ++r) {
      RevealRect(run, r, MinOf(FloorOf((r - 12) * t) + 40, 80), r, 80);
    }
  }
  for (int x = 73; x >= 1; x -= 8) {
    double t = Slope(x - 39, 13);
    for (int r = 13; r <= 25; ++r) RevealRect(run, r, FloorOf((r - 12) * t) + 39, r, 80);
  }
  for (int r0 = 24; r0 >= 13; --r0) {
    double t = Slope(39, r0 - 12);
    for (int r = 13; r <= r0; ++r) {
      RevealRect(run, r, MaxOf(39 - FloorOf((r - 12) * t), 1), r, 39);
    }
  }
}

// Nine o'clock back to twelve o'clock (phases 6 and 7).
void RadarUpperLeft(EffectRun& run) {
  for (int r0 = 12; r0 >= 1; --r0) {
    double t = Slope(39, r0 - 13);
    for (int r = 12; r >= r0; --r) {
      RevealRect(run, r, 1, r, MaxOf(39 - FloorOf((r - 13) * t), 1));
    }
  }
  for (int x = 8; x <= 40; x += 8) {
    double t = Slope(39 - x, 12);
    for (int r = 1; r <= 12; ++r) RevealRect(run, r, 1, r, 39 - FloorOf((13 - r) * t));
  }
}

}  // namespace

// A line pivoting about the middle of the screen sweeps clockwise from
// twelve o'clock, revealing the new screen behind it.
void Radar(EffectRun& run) {
  RadarUpperRight(run);
  RadarLower(run);
  RadarUpperLeft(run);
}

// A window of 5 rows and 11 columns travels along a widening spiral about
// row 12, column 44.
void WindowWipe(EffectRun& run) {
  const float kDegree = 0.0174531117f;  // just below pi / 180
  const float kRadiusPerDegree = 11.0f / 360.0f;
  int step = 21, base = 3;
  while (base < 50 && step > 0) {
    int radius = base;
    for (int a = 0; a <= 360; a += step) {
      float angle = float(double(a) * double(kDegree));
      radius = Nearest(double(a) * double(kRadiusPerDegree) + base);
      int rowRadius = Nearest(radius * 0.3125);
      int y = Nearest(rowRadius * std::cos(double(angle)) + 10);
      int x = Nearest(radius * std::sin(double(angle)) + 39);
      int y2 = MinOf(MaxOf(y + 4, 1), 25), x2 = MinOf(MaxOf(x + 10, 1), 80);
      y = MinOf(MaxOf(y, 1), 25);
      x = MinOf(MaxOf(x, 1), 80);
      RevealRect(run, y, x, y2, x2);
      PaceStep(run);
    }
    base = radius;
    step -= 4;
  }
}

}  // namespace pav
