// SPDX-License-Identifier: MIT
// The terminal frontend: shows the machine in any modern terminal (locally
// or over SSH) with ncursesw, takes keys and the mouse from it, drives the
// machine's clock from the real one and hands the terminal to child
// programs.
#pragma once

#include <memory>

#include "frontends/audio.h"
#include "frontends/feed.h"
#include "frontends/options.h"
#include "frontends/palette.h"
#include "machine/machine.h"

namespace pav {

// The host that shows the machine in the terminal (the real-time loop over
// the terminal backend), playing the speaker on sound when there is one;
// null (with a message on stderr) when the terminal cannot be used.  The
// machine the host is used with must outlive it: when it ends, the host
// gives the terminal back and leaves the text above the machine's cursor
// on it, as the PC's screen stayed when a program ended.
std::unique_ptr<Host> MakeTerminalHost(const CommonOptions& options, std::unique_ptr<FeedPlayer> feed,
                                       std::unique_ptr<SpeakerOutput> sound = nullptr);

// The colour depth the terminal takes, from COLORTERM and its terminfo
// description (curses' terminal must be set up).
ColorDepth AutoColorDepth();

}  // namespace pav
