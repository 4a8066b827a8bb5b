// SPDX-License-Identifier: MIT
// The web host: the real-time loop on the page's canvas, keys, mouse and
// sound, on the real clock of the browser.  The program's waits pause the
// WebAssembly (Asyncify) until the deadline or an event of the page.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "frontends/options.h"
#include "machine/machine.h"

namespace pav::web {

// The host of the machine; the page also gets the machine's sound log.
std::unique_ptr<Host> MakeWebHost(Machine& m, const CommonOptions& options, AdapterKind adapter);
// The screen's text for the page: its rows as lines (code page 437 as
// Unicode, no trailing blanks), without the blank rows at its end.
std::string ScreenText(std::span<const uint16_t> cells);
// Tells the page how the run ended.
void ReportEnd(int status);

}  // namespace pav::web
