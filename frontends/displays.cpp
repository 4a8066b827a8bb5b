// SPDX-License-Identifier: MIT
// The table of displays, and the makers of the displays this build has.
#include "frontends/displays.h"

#include <iostream>

#include "frontends/audio_device.h"
#include "frontends/feed.h"
#include "frontends/options.h"
#include "machine/machine.h"
#ifdef PAV_HAVE_TERMINAL
#include "frontends/terminal/terminal.h"
#endif
#ifdef PAV_HAVE_WINDOW
#include "frontends/window/module.h"
#endif

namespace pav {

namespace {

#ifdef PAV_HAVE_TERMINAL
std::unique_ptr<Host> TerminalDisplay(const CommonOptions& o, std::unique_ptr<FeedPlayer> feed,
                                      const char* then) {
  // The speaker is heard through the audio device too, when there is one
  // (quietly: a line on stderr would land on the show's screen).
  if (auto host = MakeTerminalHost(o, std::move(feed), AudioDeviceOnFirstSound(true))) return host;
  std::cerr << "the terminal cannot be used" << then;
  return nullptr;
}
#else
constexpr MakeDisplayHost TerminalDisplay = nullptr;
#endif

#ifdef PAV_HAVE_WINDOW
std::unique_ptr<Host> WindowDisplay(const CommonOptions& o, std::unique_ptr<FeedPlayer> feed,
                                    const char* then) {
  std::string error;
  const WindowModule* module = LoadWindowModule(error);
  if (!module) {
    std::cerr << "no window can be opened: " << error << then;
    return nullptr;
  }
  // The audio device is sought at the first sound, as in the terminal; a
  // machine without one says so in a line then.
  if (auto host = module->makeWindowHost(o, std::move(feed), AudioDeviceOnFirstSound(false))) return host;
  std::cerr << "no window could be opened" << then;
  return nullptr;
}
#else
constexpr MakeDisplayHost WindowDisplay = nullptr;
#endif

constexpr Display kDisplays[] = {
    {kTerminalDisplay, TerminalDisplay},
    {kWindowDisplay, WindowDisplay},
    {kHeadlessDisplay, nullptr},
};

}  // namespace

std::span<const Display> Displays() { return kDisplays; }

const Display* FindDisplay(std::string_view name) {
  for (const Display& d : kDisplays) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

std::string DisplayNamesText() {
  std::string text;
  for (size_t i = 0; i < std::size(kDisplays); ++i) {
    if (i > 0) text += i + 1 == std::size(kDisplays) ? " or " : ", ";
    text += kDisplays[i].name;
  }
  return text;
}

}  // namespace pav
