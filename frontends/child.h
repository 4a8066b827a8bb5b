// Running a command line through the command interpreter, as the RUN line
// and the authoring program do.  On the PC a child program drew on the
// same video memory, so a child of this system (a tune player, say) starts
// with the parent's screen: it is handed over in a screen file named by
// the PAVOLIN_SCREEN environment variable.
#pragma once

#include <string>

#include "machine/machine.h"

namespace pav {

// Runs the command line and waits for it; the exit status, or -1 when the
// interpreter could not run it.  The frontend gives the terminal away
// before and takes it back after.
int RunCommandInterpreter(Machine& m, const std::string& commandLine);

// At start-up: lays the screen a parent handed over onto page 0 of the
// video memory (nothing when there is none).
void TakeOverParentScreen(Machine& m);

}  // namespace pav
