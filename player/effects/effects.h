// SPDX-License-Identifier: MIT
// Transition effects: RunEffect and the 29 effect routines.
//
// An effect is given a cell array and the start indexes of two 2000-cell
// images in it (the new screen, and the old one that Open Curtain and Page
// Roll draw from); it only reads them.  It redraws the display step by step
// through the console and, when the run writes one, records every drawing
// step and pause in the effect trace.
#pragma once

#include <cstdint>
#include <span>

#include "console/console.h"

namespace pav {

inline constexpr int kEffectCount = 29;

// The effect rectangle of Slow Dissolve (21) and Explode (22), 1-based and
// inclusive.  It is clipped to the screen before use; an empty one draws
// nothing.
struct EffectRect {
  int top = 1, left = 1, bottom = 25, right = 80;
};

// What every effect is given besides its images.
struct EffectContext {
  Console* con = nullptr;
  uint32_t calibration = 0;  // delay-loop passes per tick (ShortDelay)
  // Pauses are traced but not waited for (benchmarks of the drawing cost).
  bool skipPauses = false;
};

// Runs effect `number` (1..29; anything else acts as 1).  `cells` holds the
// images: the new one starts at newStart, the old one (Open Curtain and
// Page Roll only) at oldStart; each is 2000 cells.  Effects only read them;
// an image that does not lie within `cells` reads as zero cells past the
// array's end.
void RunEffect(EffectContext& ctx, int number, std::span<const uint16_t> cells,
               int newStart, int oldStart, EffectRect rect);

// What other code needs to know of an effect besides running it; the
// effect table (framework.cpp) holds it with the routine, one entry each.
struct EffectFacts {
  const char* name;     // the menu name, "Instant On" ... "Whip"
  bool drawsOldScreen;  // draws from the old image too (Open Curtain, Page Roll)
  bool takesRect;       // works inside the effect rectangle (a library window)
  // Display time each step is charged beyond its drawing, in drawing calls
  // (the few small windows of Window Wipe); nothing when pacing is off.
  int stepPaceCalls;
};
// The facts of effect `number`; a number outside 1..29 gets Instant On's,
// as it runs Instant On.
const EffectFacts& FactsOfEffect(int number);

// The menu name of an effect ("Instant On" ... "Whip"); "" outside 1..29.
const char* EffectName(int number);

}  // namespace pav
