// SPDX-License-Identifier: MIT
// Finding programs on the host: the system's own programs a RUN line or
// the authoring program names, and the command interpreter that runs them.
// Programs live on the host's disk even when a show's own files come from
// somewhere else (memory, an archive), so this looks at the host's
// directories, not at the DOS services' file system.
#pragma once

#include <string>

#include "machine/dos.h"

namespace pav {

// Finds a program by name as the system's own programs are found: without a
// .EXE/.COM suffix, case-insensitively, beside the running program first
// (dos.selfDir), then on PATH.  Empty when not found.
std::string FindProgram(const Dos& dos, const std::string& name);
// The command line a RUN line hands to the command interpreter: its first
// word replaced by the program's path when it names one found by
// FindProgram, the rest as written.
std::string PrepareCommandLine(const Dos& dos, const std::string& line);
// The command interpreter: COMSPEC when set, else /bin/sh.
std::string CommandInterpreter();
// The directory the running program's file is in, ending in '/'; where the
// system cannot say, argv0's directory, else "./".
std::string SelfDirectory(const std::string& argv0 = "");

}  // namespace pav
