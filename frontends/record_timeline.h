// SPDX-License-Identifier: MIT
// The frames of a recording.  The recorder sees a screen each time the
// machine waits and its display has changed; the timeline turns those into
// frames of a start time and a duration:
//
// - a frame lasts until the next screen, so its duration is known only
//   when that screen comes (or the recording ends);
// - screens closer together than the smallest gap are merged: the frame
//   keeps its start and shows the latest of them (GIF viewers slow down
//   frames shorter than 2/100 s, and no eye sees them);
// - when the picture must show blinking itself (GIF, PNG frames) and some
//   character blinks, the blink phase changes make frames of their own.
#pragma once

#include <functional>

#include "frontends/record_render.h"

namespace pav {

struct FrameTimeline {
  double minGap = 0.02;     // seconds
  bool blinkFrames = true;  // phase changes are frames
  bool pending = false;     // a frame has started and not yet ended
  ScreenLook look;
  bool blinkOn = true;
  double start = 0;
};

// Receives each finished frame.
using FrameSink =
    std::function<void(const ScreenLook& look, bool blinkOn, double start, double duration)>;

// A screen shown from time t (seconds, never earlier than the last one).
void AddScreen(FrameTimeline& tl, const ScreenLook& look, double t, const FrameSink& sink);
// The recording ends at time end: the last frame is finished.
void FinishTimeline(FrameTimeline& tl, double end, const FrameSink& sink);

}  // namespace pav
