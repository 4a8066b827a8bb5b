// SPDX-License-Identifier: MIT
// Slides and weaves: effects that move the new screen in from an edge by
// whole columns or rows, some pushing the displayed screen aside with the
// console's column shifts (so what they push is the display itself, with
// whatever the script drew on it).  Only loop counters are kept.
#include "player/effects/framework.h"

namespace pav {

// The new screen enters from the left, three columns a step; the display
// right of it creeps one column right per step.
void SlideLeft(EffectRun& run) {
  for (int b = 2; b <= 80; b += 3) {
    ShiftRight(run, 1, b - 1, 25, 80, 1);
    PlaceRect(run, 1, 81 - b, 1, 1, 25, b);
  }
}

// The mirror of Slide Left: in from the right, the display creeping left.
void SlideRight(EffectRun& run) {
  for (int b = 76; b >= 1; b -= 3) {
    ShiftLeft(run, 1, 1, 25, b + 2, 1);
    PlaceRect(run, 1, 1, 1, b, 25, 80);
  }
}

// Left half rises from the bottom while the right half shows from the top.
void SlideUpDown(EffectRun& run) {
  for (int b = 25; b >= 1; --b) {
    PlaceRect(run, 1, 1, b, 1, 25, 40);
    RevealRect(run, 1, 41, 26 - b, 80);
    DelayUnits(run, 90);
  }
  RevealRect(run, 1, 1, 25, 80);
}

// Left half shows from the top while the right half rises from the bottom.
void SlideDownUp(EffectRun& run) {
  for (int b = 1; b <= 25; ++b) {
    RevealRect(run, 1, 1, b, 40);
    PlaceRect(run, 1, 41, 26 - b, 41, 25, 80);
    DelayUnits(run, 90);
  }
  RevealRect(run, 1, 1, 25, 80);
}

// Odd rows grow in place from the left, even rows slide in from the right.
void Weave(EffectRun& run) {
  for (int b = 2; b <= 80; ++b) {
    for (int r = 1; r <= 25; ++r) {
      if (r % 2 == 1) {
        RevealRect(run, r, 1, r, b);
      } else {
        PlaceRect(run, r, 1, r, 81 - b, r, 80);
      }
    }
    DelayUnits(run, 3);
  }
}

// Row pairs: the odd row drawn from the left, then the even row below it
// sliding in from the right; row 25 has no partner.
void Whip(EffectRun& run) {
  for (int r = 1; r <= 25; r += 2) {
    for (int c = 2; c <= 80; ++c) {
      RevealRect(run, r, 1, r, c);
      DelayUnits(run, 3);
    }
    if (r >= 25) continue;
    for (int c = 80; c >= 1; --c) {
      PlaceRect(run, r + 1, 1, r + 1, c, r + 1, 80);
      DelayUnits(run, 3);
    }
  }
}

}  // namespace pav
