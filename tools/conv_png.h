// SPDX-License-Identifier: MIT
// The converter's PNG export: the screen as a VGA shows it (9 x 16 dots a
// cell, the blinking characters in their visible phase), in the art's own
// colours where it has them (a palette of its own, 24-bit colours), else
// in the 16 VGA colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frontends/output_file.h"
#include "tools/conv_canvas.h"

namespace pav {

struct ScreenPng {
  std::span<const uint16_t> cells;         // 2000
  std::span<const CellColours> colours;    // 2000, or empty
  bool ice = false;
  int scale = 1;
};

// Writes the picture; false with a message in error when it cannot.
bool WriteScreenPng(const std::string& path, const ScreenPng& screen, std::string& error,
                    const InputCheck& inputs);

}  // namespace pav
