// The common options every program takes, and running a program's body on
// the chosen frontend with the recorders, the exit statuses and --dump.
#pragma once

#include <functional>
#include <string>

#include <CLI/CLI.hpp>

#include "frontends/builder.h"
#include "frontends/options.h"
#include "machine/machine.h"

namespace pav {

void AddCommonOptions(CLI::App& app, CommonOptions& options);

// Builds the machine from the options (frontends/builder.h) as a program
// of this system is started (the parent's screen and display taken over,
// the system's programs found beside argv0), runs the body, writes --dump
// in every case and returns the exit status (0 normal end, 1 error stop,
// 2 bad command line, 3 feed exhausted, 4 time limit).
int RunProgram(const CommonOptions& options, const std::string& argv0,
               const ProgramBody& body);
// The same with the set-up given whole (a test's file system, say).
int RunProgram(const CommonOptions& options, const MachineSetup& setup,
               const ProgramBody& body);

// Parses argv with CLI11; on a bad command line prints the message and
// returns 2 (0 for --help / --version), else -1 to go on.
int ParseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace pav
