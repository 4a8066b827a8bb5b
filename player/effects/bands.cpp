// SPDX-License-Identifier: MIT
// Bands and curtains: effects that open the new screen in bands, from the
// middle, or by moving the old screen out of the way.  Open Curtain and
// Page Roll are the two effects that draw the old image; Page Roll also
// pushes the displayed cells left with the console's column shift.  Only
// loop counters are kept.
#include "player/effects/framework.h"

namespace pav {

// Five bands of five rows, each opening downward from its top row.
void HorizBlinds(EffectRun& run) {
  for (int i = 0; i <= 4; ++i) {
    for (int t = 1; t <= 21; t += 5) RevealRect(run, t, 1, t + i, 80);
    TickPause(run, 2);
  }
}

// Eight bands of ten columns, each opening rightward from its left column.
void VertBlinds(EffectRun& run) {
  for (int i = 0; i <= 9; ++i) {
    for (int l = 1; l <= 71; l += 10) RevealRect(run, 1, l, 25, l + i);
    TickPause(run, 1);
  }
}

void SqueezeIn(EffectRun& run) {
  for (int b = 1; b <= 13; ++b) {
    RevealRect(run, b, 1, b, 80);
    RevealRect(run, 26 - b, 1, 26 - b, 80);
    TickPause(run, 1);
  }
}

void SqueezeOut(EffectRun& run) {
  for (int b = 13; b >= 1; --b) {
    RevealRect(run, b, 1, b, 80);
    RevealRect(run, 26 - b, 1, 26 - b, 80);
    TickPause(run, 1);
  }
  RevealRect(run, 1, 1, 25, 80);
}

void VertSplit(EffectRun& run) {
  for (int i = 0; i <= 39; ++i) {
    RevealRect(run, 1, 1, 25, 1 + i);
    RevealRect(run, 1, 41, 25, 41 + i);
    TickPause(run, 1);
  }
}

// The old screen's halves move apart, faster and faster, while the new
// screen shows in place in the widening gap.
void OpenCurtain(EffectRun& run) {
  for (int c = 40; c >= 2; --c) {
    DelayUnits(run, c);
    PlaceOldRect(run, 1, 42 - c, 1, 1, 25, c - 1);
    PlaceOldRect(run, 1, 41, 1, 82 - c, 25, 80);
    RevealRect(run, 1, c, 25, 81 - c);
  }
  RevealRect(run, 1, 1, 25, 80);
}

// The new screen's halves slide in from both edges, slower and slower; the
// final reveal fills the middle and sets both halves in place.
void CloseCurtain(EffectRun& run) {
  for (int b = 1; b <= 39; ++b) {
    PlaceRect(run, 1, 41 - b, 1, 1, 25, b);
    PlaceRect(run, 1, 41, 1, 81 - b, 25, 80);
    DelayUnits(run, b);
  }
  RevealRect(run, 1, 1, 25, 80);
}

// The new screen is uncovered from the right one column per step while the
// strip left of the edge is pushed two columns left, like a page rolling up.
void PageRoll(EffectRun& run) {
  for (int c = 79; c >= 1; --c) {
    int w = Clamp(81 - c, 1, 10);
    PlaceOldRect(run, 1, c + 1, 1, c, 25, c);
    DelayUnits(run, 11);
    if (c > 2) ShiftLeft(run, 1, MaxOf(1, c - w), 25, c, 2);
    RevealRect(run, 1, c, 25, c + 1);
  }
}

}  // namespace pav
