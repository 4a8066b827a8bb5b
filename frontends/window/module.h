// SPDX-License-Identifier: MIT
// The window module (pavolin-window.so): the window frontend and the
// speaker on the audio device, the programs' only users of SDL, loaded
// when a run first opens a window or sounds the speaker
// (host/posix/module_loader.h).  This header is all the programs see of
// it; it names no SDL type.
#pragma once

#include <memory>
#include <string>

#include "host/posix/module_loader.h"

namespace pav {

class FeedPlayer;
class Host;
class SpeakerOutput;
struct CommonOptions;

struct WindowModule {
  ModuleHeader header;
  // The window's host (frontends/window/window.h), its speaker on `sound`:
  // null, with the reason on stderr, when no window can be opened.
  std::unique_ptr<Host> (*makeWindowHost)(const CommonOptions& options, std::unique_ptr<FeedPlayer> feed,
                                          std::unique_ptr<SpeakerOutput> sound);
  // The speaker on the audio device (frontends/window/sound.h): starts
  // looking for the device and returns at once, or waits for the answer
  // and gives null where there is none.  Unless quiet, a machine without
  // a device is said in one line on stderr.
  std::unique_ptr<SpeakerOutput> (*startSound)(bool quiet);
  std::unique_ptr<SpeakerOutput> (*openSound)(bool quiet);
};

inline constexpr char kWindowModuleFile[] = "pavolin-window.so";
inline constexpr char kWindowModuleEntry[] = "pav_window_module";

// The module, loaded at the first call; null with the reason.
inline const WindowModule* LoadWindowModule(std::string& error) {
  return LoadModuleTable<WindowModule>(kWindowModuleFile, kWindowModuleEntry, error);
}

}  // namespace pav
