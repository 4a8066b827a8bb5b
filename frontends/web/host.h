// SPDX-License-Identifier: MIT
// The web host: the real-time loop on the page's canvas, keys, mouse and
// sound, on the real clock of the browser.  The program's waits pause the
// WebAssembly (Asyncify) until the deadline or an event of the page.
#pragma once

#include <memory>
#include <string>

#include "frontends/options.h"
#include "machine/machine.h"

namespace pav::web {

// The host of the machine; the page also gets the machine's sound log.
std::unique_ptr<Host> MakeWebHost(Machine& m, const CommonOptions& options, AdapterKind adapter);
// Tells the page how the run ended.
void ReportEnd(int status);

}  // namespace pav::web
