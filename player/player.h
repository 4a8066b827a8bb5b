// SPDX-License-Identifier: MIT
// The player's run: start-up, the title panel, restarts and the line loop.
// Tests, fuzzers and the pavply program all play a show through PlayShow.
#pragma once

#include <string>

#include "machine/machine.h"
#include "player/state.h"

namespace pav {

// The script name as the invocation gives it: leading blanks removed,
// letters a-z in capitals, no extension added; "PAVOLINA.SPT" when empty.
std::string ScriptNameFromCommandLine(const std::string& text);
// The directory part of a script name ("SHOWS\\", "BUILD/DEMO/"), "" for
// none: the files a show names are looked for there when they are not in
// the current directory (Dos::appendDir).
std::string ScriptDirectory(const std::string& scriptName);

// Plays the show named by commandLine on the machine; returns the exit
// status (0 the show ended, 1 an error stop, or the status with which the
// frontend ended the run).
int PlayShow(Machine& m, const std::string& commandLine, const PlayerOptions& options);

}  // namespace pav
