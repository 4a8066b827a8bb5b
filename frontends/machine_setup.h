// SPDX-License-Identifier: MIT
// The emulated machine as the common options make it, the same for every
// program on the desktop (frontends/builder.h) and for the web page.
#pragma once

#include <string>

#include "frontends/options.h"
#include "machine/machine.h"

namespace pav {

// Resets the machine for the adapter the options name (VGA when they name
// none it knows) with the mouse driver installed unless --no-mouse; the
// adapter's kind.
AdapterKind ResetForOptions(Machine& m, const CommonOptions& o);

// --pace: "" or "default" the defaults, "0" or "off" none, CALL_US or
// CALL_US,CELL_US; false with the reason in error.
bool ParsePace(const std::string& text, Machine& m, std::string& error);

// The host's local time of day in seconds, for a machine on the real clock.
double LocalSecondsOfDay();

}  // namespace pav
