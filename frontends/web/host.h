// The web host: the machine on the page's canvas, keys, mouse and sound,
// on the real clock of the browser.  The program's waits pause the
// WebAssembly (Asyncify) until the deadline or an event of the page.
#pragma once

#include <memory>
#include <string>

#include "frontends/options.h"
#include "machine/machine.h"

namespace pav::web {

std::unique_ptr<Host> MakeWebHost(const CommonOptions& options, AdapterKind adapter);
// Tells the page how the run ended.
void ReportEnd(int status);

}  // namespace pav::web
