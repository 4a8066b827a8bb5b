// SPDX-License-Identifier: MIT
// Dissolves, explode, snake and drips: effects that build the new screen
// from single cells, growing rectangles, blocks on a path or falling rows.
// Slow Dissolve keeps a table of cell numbers for its run (a shuffle of the
// effect rectangle's cells, numbered row by row from 1); the others keep
// only loop counters.  Slow Dissolve and Explode work on an effect
// rectangle that RunEffect has already clipped to the screen.
#include <vector>

#include "player/effects/framework.h"

namespace pav {

// Four passes over a diagonal lattice; each fills a quarter of the screen.
void FastDissolve(EffectRun& run) {
  for (int p = 3; p >= 0; --p) {
    for (int t = 1; t <= 25; t += 4) {
      for (int q = 3; q >= 0; --q) {
        int row = t + q;
        if (row > 25) continue;
        for (int d = 1; d <= 77; d += 4) {
          int col = d + p + q;
          if (col > 80) col -= 80;
          RevealRect(run, row, col, row, col);
        }
      }
    }
  }
}

// Every cell of the rectangle once, in a random order (a Fisher-Yates
// shuffle drawn as it goes).
void SlowDissolve(EffectRun& run, EffectRect rect) {
  const int t = rect.top, l = rect.left, r = rect.right;
  const int w = r - l + 1;
  const int n0 = w * (rect.bottom - t + 1);
  std::vector<int16_t> table(size_t(n0) + 1, 0);  // entries 1..N
  FillSequence(std::span<int16_t>(table).subspan(1), 1, n0);
  EffectRandom random;
  ReseedFromClock(random, *run.con.m);
  int i = 1;
  for (int n = n0; n >= 1; --n) {
    int j = MinOf(FloorOf(NextRandom(random) * n) + i, n0);
    int v = table[size_t(j)];
    int row = v / w + t;
    int col = v % w + l - 1;
    if (col < l) {
      row -= 1;
      col = r;
    }
    RevealRect(run, row, col, row, col);
    std::swap(table[size_t(i)], table[size_t(j)]);
    ++i;
  }
}

// Rectangles growing from the centre, cut to the effect rectangle, then
// the whole rectangle.
void Explode(EffectRun& run, EffectRect rect) {
  const int cr = (rect.top + rect.bottom) / 2;
  const int cc = (rect.left + rect.right) / 2;
  const int pause = MinOf(1190 / cr, 360 / cc);
  for (int c = cc; c >= rect.left; c -= 2) {
    int row = MaxOf(c * cr / cc, 1);
    int top = MaxOf(row, rect.top), bottom = MinOf(2 * cr - row, rect.bottom);
    RevealRect(run, top, c, bottom, 2 * cc - c);
    DelayUnits(run, pause);
  }
  RevealRect(run, rect.top, rect.left, rect.bottom, rect.right);
}

// Pairs of ten-column bands: down the first in overlapping blocks of six
// rows, up the second.
void Snake(EffectRun& run) {
  for (int b = 1; b <= 61; b += 20) {
    for (int c = 1; c <= 21; c += 5) {
      RevealRect(run, c, b, MinOf(c + 5, 25), b + 9);
      TickPause(run, 1);
    }
    for (int c = 25; c >= 5; c -= 5) {
      RevealRect(run, c, b + 10, MinOf(c + 5, 25), b + 19);
      TickPause(run, 1);
    }
    RevealRect(run, 1, b + 10, 5, b + 19);
  }
}

// Each row, last to first, falls from row 1 to its place.
void PourOut(EffectRun& run) {
  for (int b = 25; b >= 1; --b) {
    for (int c = 1; c <= b; ++c) {
      PlaceRect(run, b, 1, c, 1, c, 80);
      DelayUnits(run, 9);
    }
  }
}

// Each row, first to last, is drawn in place and runs down below it.
void DripDown(EffectRun& run) {
  for (int b = 1; b <= 25; ++b) {
    for (int c = b; c <= 25; ++c) {
      PlaceRect(run, b, 1, c, 1, c, 80);
      DelayUnits(run, 9);
    }
  }
}

}  // namespace pav
