// SPDX-License-Identifier: MIT
// The window frontend (SDL2): the original display's look and sound.
#pragma once

#include <memory>

#include "frontends/audio.h"
#include "frontends/feed.h"
#include "frontends/options.h"
#include "machine/machine.h"

namespace pav {

// The host that shows the machine in a window (the real-time loop over the
// window backend) and plays its speaker on the audio device; null (with a
// message on stderr) when no window can be opened.
std::unique_ptr<Host> MakeWindowHost(const CommonOptions& options,
                                     std::unique_ptr<FeedPlayer> feed);
// The same with the speaker on `sound` (null: nothing plays it).
std::unique_ptr<Host> MakeWindowHost(const CommonOptions& options, std::unique_ptr<FeedPlayer> feed,
                                     std::unique_ptr<SpeakerOutput> sound);

}  // namespace pav
