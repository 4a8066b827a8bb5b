// SPDX-License-Identifier: MIT
// The displays a program can run on, the one table of them: the name
// --display takes and how the display's host is made.  The terminal and
// the window are in every build and made where their libraries were found
// (the explicit list of frontends in CMakeLists.txt); the headless display,
// on the virtual clock, is made by the builder itself.  A new display is
// one more entry here and one backend.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace pav {

class FeedPlayer;
class Host;
struct CommonOptions;

inline constexpr std::string_view kTerminalDisplay = "terminal", kWindowDisplay = "window",
                                  kHeadlessDisplay = "headless";

// Makes a real display's host; null when it cannot be had, and then a line
// on stderr says why, ending in `then` (what the program does instead).
using MakeDisplayHost = std::unique_ptr<Host> (*)(const CommonOptions& options,
                                                  std::unique_ptr<FeedPlayer> feed, const char* then);

struct Display {
  std::string_view name;
  MakeDisplayHost make;  // null: headless, or a display this build has not
};

// Every display, in the order --help names them.
std::span<const Display> Displays();
// The display of this name, or null.
const Display* FindDisplay(std::string_view name);
// "terminal, window or headless".
std::string DisplayNamesText();

}  // namespace pav
