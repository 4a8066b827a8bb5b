// SPDX-License-Identifier: MIT
// The printers of the authoring program's --printer on a POSIX system:
// the system's print spooler through lp, ready when the spooler names a
// default destination, or a file the text is appended to, ready when it
// can be opened.  lp and lpstat are started with argument vectors, never
// through a shell.
#pragma once

#include <memory>
#include <string>

#include "machine/printer.h"

namespace pav {

// "lp": the print spooler; anything else names the file appended to.
std::unique_ptr<Printer> HostPrinter(const std::string& printer);

}  // namespace pav
