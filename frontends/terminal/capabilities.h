// SPDX-License-Identifier: MIT
// What the encoder may send a terminal, from its terminfo entry: bce, and
// the erase and repeat sequences where the entry has them in their
// standard form (an entry that spells one otherwise, or pads it, does
// without it).
#pragma once

#include <string>

#include "frontends/terminal/encoder.h"

namespace pav {

// The capabilities of the terminal curses has set up; the colour depth
// is left as it is.
void ReadCapabilities(EncodeConfig& config);

// The same for a terminal type by its name, with no terminal at hand;
// false when terminfo does not know the type.
bool CapabilitiesOf(const std::string& term, EncodeConfig& config);

}  // namespace pav
