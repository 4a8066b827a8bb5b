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

// Where a headless run's clock starts unless --clock says otherwise.
inline constexpr int kHeadlessStartSeconds = 8 * 3600;

// The host's local time of day in seconds, for a machine on the real clock:
// moved, by less than a tick, onto the place between two ticks where the
// headless clock starts, so that what a show times by the ticks falls at
// the same moments since its start in every display (and a feed meets it
// at the same points).
double LocalSecondsOfDay();

}  // namespace pav
