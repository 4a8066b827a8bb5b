// SPDX-License-Identifier: MIT
// The page's settings (the part of its address after '#', or the
// attributes of an embedded player): the common options they stand for
// (scale=N, aspect=square, adapter=NAME, mono-color=NAME, mouse=off) and
// the page's own (no-title, start=LABEL, loop; mute is the page's alone).
#pragma once

#include <string>

#include "frontends/options.h"
#include "player/state.h"

namespace pav::web {

struct PageSettings {
  CommonOptions common;
  bool noTitle = false;
  bool loop = false;
  std::string start;  // a label's name, with or without its ':'
};

// Applies "key=value&key&..."; unknown keys and bad values are passed over.
void ApplySettings(const std::string& text, PageSettings& settings);
// The player's options the settings ask for.
void ApplyToPlayer(const PageSettings& settings, PlayerOptions& player);

}  // namespace pav::web
