// SPDX-License-Identifier: MIT
// Frame timing: merging close screens and adding blink phase frames.
#include "frontends/record_timeline.h"

#include <algorithm>

namespace pav {

namespace {

// Ends the pending frame at time t (when it has lasted long enough) and
// starts the next one there, with the look given or (next null) the same.
void EndFrameAt(FrameTimeline& tl, const ScreenLook* next, bool blinkOn, double t,
                const FrameSink& sink) {
  if (t - tl.start >= tl.minGap) {
    sink(tl.look, tl.blinkOn, tl.start, t - tl.start);
    tl.start = t;
  }
  // else too short to be a frame: the pending one shows the newer look.
  if (next) tl.look = *next;
  tl.blinkOn = blinkOn;
}

// The blink phase changes between the pending frame's start and t.
void BlinkUntil(FrameTimeline& tl, double t, const FrameSink& sink) {
  if (!tl.blinkFrames || !tl.look.anyBlink) return;
  for (long k = NextBlinkChange(tl.start); k * kBlinkHalfPeriod <= t; ++k) {
    EndFrameAt(tl, nullptr, k % 2 == 0, k * kBlinkHalfPeriod, sink);
  }
}

}  // namespace

void AddScreen(FrameTimeline& tl, const ScreenLook& look, double t, const FrameSink& sink) {
  if (!tl.pending) {
    tl.pending = true;
    tl.look = look;
    tl.blinkOn = tl.blinkFrames ? BlinkOnAt(t) : true;
    tl.start = t;
    return;
  }
  t = std::max(t, tl.start);
  BlinkUntil(tl, t, sink);
  if (look == tl.look) return;
  EndFrameAt(tl, &look, tl.blinkFrames ? BlinkOnAt(t) : true, t, sink);
}

void FinishTimeline(FrameTimeline& tl, double end, const FrameSink& sink) {
  if (!tl.pending) return;
  end = std::max(end, tl.start);
  BlinkUntil(tl, end, sink);
  sink(tl.look, tl.blinkOn, tl.start, std::max(end - tl.start, tl.minGap));
  tl.pending = false;
}

}  // namespace pav
