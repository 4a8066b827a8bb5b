// SPDX-License-Identifier: MIT
// The page's keys and mouse for the machine: key presses through the key
// table of physical keyboards (frontends/keyboard.h, as the window takes
// them), the characters a press types with the PC scan code of its key,
// Alt with keypad digits, the shift flags, and the mouse in driver units.
#pragma once

#include <cstdint>

#include "frontends/web/bridge.h"
#include "frontends/window/layout.h"
#include "machine/machine.h"

namespace pav::web {

struct WebInput {
  int altCode = -1;  // Alt+keypad digits typed so far
  uint16_t buttons = 0;
};

// Acts on one event of the page; true when the program got input from it.
// A key the frontend keeps (full screen) is the page's own and never comes.
bool TakeEvent(Machine& m, WebInput& in, const window::Layout& layout, const Event& e);

}  // namespace pav::web
