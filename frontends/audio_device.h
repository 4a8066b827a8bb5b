// SPDX-License-Identifier: MIT
// The speaker on the computer's audio device for a display that has no
// sound of its own (the terminal) and for the capture utility's tones,
// through the window module (frontends/window/module.h).
//
// A run that never sounds the speaker loads no audio library and looks
// for no device, so it neither starts nor ends any later for sound.  At
// the first sound the module is loaded and the device looked for; the
// first note is played from its start once the device is open.  Where the
// module cannot be loaded nothing plays, as on a machine without a device
// (the display's bell stands in).
#pragma once

#include <memory>

#include "frontends/audio.h"

namespace pav {

// Loads and looks at the first sound.  Quiet: a machine without a device
// or without the module is not said (a terminal's screen keeps clear).
std::unique_ptr<SpeakerOutput> AudioDeviceOnFirstSound(bool quiet);

// Loads and looks now, and waits for the answer: null where nothing can
// play (said in one line on stderr unless quiet).
std::unique_ptr<SpeakerOutput> OpenAudioDevice(bool quiet);

}  // namespace pav
