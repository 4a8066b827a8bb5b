// SPDX-License-Identifier: MIT
// The window module's entry: its table of the window's host and the
// audio device's speaker.
#include "frontends/window/module.h"

#include "frontends/feed.h"
#include "frontends/window/sound.h"
#include "frontends/window/window.h"

namespace pav {

namespace {

std::unique_ptr<Host> WindowHost(const CommonOptions& options, std::unique_ptr<FeedPlayer> feed,
                                 std::unique_ptr<SpeakerOutput> sound) {
  return MakeWindowHost(options, std::move(feed), std::move(sound));
}
std::unique_ptr<SpeakerOutput> StartSound(bool quiet) { return SpeakerSound::Start(quiet); }
std::unique_ptr<SpeakerOutput> OpenSound(bool quiet) { return SpeakerSound::Open(quiet); }

constexpr WindowModule kTable = {{kModuleBuild}, WindowHost, StartSound, OpenSound};

}  // namespace

}  // namespace pav

extern "C" [[gnu::visibility("default")]] const pav::ModuleHeader* pav_window_module() {
  return &pav::kTable.header;
}
