// SPDX-License-Identifier: MIT
// The common options every program takes (the design's contract), as
// given on the command line.
#pragma once

#include <string>

namespace pav {

struct CommonOptions {
  std::string display;  // terminal, window, headless; empty = choose
  std::string adapter = "vga";
  bool noMouse = false;
  std::string keys, keysFile;
  std::string dump, trace, soundLog, wav, record;
  std::string clock;  // HH:MM:SS[.hh] or "real"
  long maxTicks = 65536;
  std::string pace;   // "", "0", or CALL_US[,CELL_US]
  // frontend-specific
  std::string colors = "auto";
  bool ice = false;
  int scale = 0;
  std::string aspect = "4:3", monoColor = "green";
};

}  // namespace pav
