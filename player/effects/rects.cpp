// SPDX-License-Identifier: MIT
// The first family: effects that draw one rectangle per step (Instant On,
// Slide Up, Slide Down, Overlay, Wipe Left, Wipe Right).  They keep nothing
// but their loop counter.
#include "player/effects/framework.h"

namespace pav {

void InstantOn(EffectRun& run) { RevealRect(run, 1, 1, 25, 80); }

// The new screen rises from the bottom edge, its first row on row b.
void SlideUp(EffectRun& run) {
  for (int b = 25; b >= 1; --b) {
    PlaceRect(run, 1, 1, b, 1, 25, 80);
    TickPause(run, 1);
  }
}

void SlideDown(EffectRun& run) {
  for (int k = 1; k <= 25; ++k) {
    RevealRect(run, 1, 1, k, 80);
    TickPause(run, 1);
  }
}

void Overlay(EffectRun& run) {
  for (int c = 2; c <= 80; ++c) {
    RevealRect(run, 1, 1, 25, c);
    DelayUnits(run, 15);
  }
}

// The new screen enters from the right edge, its left edge on column b.
void WipeLeft(EffectRun& run) {
  for (int b = 80; b >= 1; --b) {
    PlaceRect(run, 1, 1, 1, b, 25, 80);
    DelayUnits(run, 15);
  }
}

// The new screen enters from the left edge, its right edge on column b.
void WipeRight(EffectRun& run) {
  for (int b = 2; b <= 80; b += 2) {
    PlaceRect(run, 1, 81 - b, 1, 1, 25, b);
    DelayUnits(run, 10);
  }
}

}  // namespace pav
