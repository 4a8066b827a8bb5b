// The terminal frontend (ncursesw).
#pragma once

#include <memory>

#include "frontends/feed.h"
#include "frontends/launch.h"
#include "machine/machine.h"

namespace pav {

// The host that shows the machine in the terminal; null (with a message on
// stderr) when the terminal cannot be used.
std::unique_ptr<Host> MakeTerminalHost(const CommonOptions& options,
                                       std::unique_ptr<FeedPlayer> feed);

}  // namespace pav
