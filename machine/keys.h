// SPDX-License-Identifier: MIT
// PC keys: BIOS scan codes and characters, and the key names of the input
// feed (the names tmux send-keys uses).
#pragma once

#include <cstdint>
#include <string>

namespace pav {

struct PcKey {
  uint8_t scan = 0;
  uint8_t ch = 0;
  bool shift = false;  // Shift was part of the key
  bool valid = false;
};

// A named key with optional C-, M- and S- prefixes ("Enter", "S-Right",
// "C-F9", "M-s", "KP7"); an invalid key for an unknown name.
PcKey KeyFromName(const std::string& name);
// The key that types character ch (code page 437).
PcKey KeyForChar(uint8_t ch);

}  // namespace pav
