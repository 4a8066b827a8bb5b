// SPDX-License-Identifier: MIT
// Recording a run as it plays (--record=FILE): FILE.gif an animated GIF,
// FILE.cast an asciicast for terminal players, and a folder (a name ending
// in '/' or without an extension) numbered PNG frames, FILE.mp4 and
// FILE.webm a video with the speaker's sound (frontends/record_video.cpp).
//
// The recorder is a host wrapped around the frontend's own: it passes
// every call on and, each time the program waits (where a frontend shows
// the screen), looks at what the machine displays; when that changed, the
// screen becomes a frame starting at the machine's clock.  So a recording
// has the show's own timing in any frontend, and with the headless
// frontend's virtual clock it is made far faster than the show plays.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontends/output_file.h"
#include "machine/machine.h"

namespace pav {

enum class RecordKind { Gif, Cast, Frames, Mp4, WebM };

struct RecordSettings {
  std::string path;
  RecordKind kind = RecordKind::Gif;
  bool ice = false;       // bit 7 shown as a bright background
  bool progress = false;  // a progress line on stderr (headless, virtual clock)
  // A video's look, as the window's: each dot a square of scale x scale
  // pixels, shown 4:3 or with square pixels, a monochrome adapter in its
  // monitor's colour.
  int scale = 1;
  bool aspect43 = true;
  std::string monoColor = "green";
  // Told why, when the recording could not be completed (then no file, or
  // no frame list, is left and nothing says it was recorded).
  std::function<void(const std::string& error)> failed;
  // The run's inputs, which the recording never replaces.
  InputCheck inputs;
};

// Tells the kind from the name; false with a message when it names none.
bool ParseRecordTarget(const std::string& path, RecordSettings& out, std::string& error);
// Whether a recording of that kind can be made here (a video needs its
// module); false with the reason.
bool RecordingAvailable(const RecordSettings& settings, std::string& error);

// Wraps the host; null with a message when the recording cannot be made.
// The returned host finishes the recording when it is destroyed, after it
// has destroyed the wrapped host (so a terminal is given back first).
std::unique_ptr<Host> MakeRecordingHost(const RecordSettings& settings,
                                        std::unique_ptr<Host> inner, Machine& m,
                                        std::string& error);

}  // namespace pav
