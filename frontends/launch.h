// SPDX-License-Identifier: MIT
// The common options every program takes, and running a program's body on
// the chosen frontend with the recorders, the exit statuses and --dump.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "frontends/builder.h"
#include "frontends/options.h"
#include "machine/machine.h"

namespace pav {

// Which of the common options a program's --help lists: all of them; those
// of a program that shows nothing (the display, which plays the sound, the
// feed, the sound's files and the clock); or none, for a program that runs
// no machine.  Every program accepts them all; a program's --help lists
// only those it uses.
enum class ListedOptions { All, Sound, None };
void AddCommonOptions(CLI::App& app, CommonOptions& options, ListedOptions listed = ListedOptions::All);

// Builds the machine from the options (frontends/builder.h) as a program
// of this system is started (the parent's screen and display taken over,
// the system's programs found beside argv0), runs the body, writes --dump
// in every case and returns the exit status (0 normal end, 1 error stop,
// 2 bad command line, 3 feed exhausted, 4 time limit, 128 + N a stop
// signal).  inputs: the host paths of the files the program starts on
// (MachineSetup::inputs).
int RunProgram(const CommonOptions& options, const std::string& argv0,
               const ProgramBody& body, const std::vector<std::string>& inputs = {});
// The same with the set-up given whole (a test's file system, say).
int RunProgram(const CommonOptions& options, const MachineSetup& setup,
               const ProgramBody& body);

// Parses argv with CLI11; on a bad command line (an argument the program
// does not take, an option given "--NAME=" with nothing after the '=')
// prints the message and the usage and returns 2 (0 for --help /
// --version), else -1 to go on.
int ParseCommandLine(CLI::App& app, int argc, char** argv);
// The usage line and where to read more, for a bad command line.
std::string UsageHint(const CLI::App& app);
// The program's command tail as DOS hands it over: the positional words
// joined by single blanks.
std::string CommandTail(const std::vector<std::string>& words);

// The exit statuses of a program that runs on the machine.
inline constexpr const char* kRunStatuses =
    "Exit status: 0 normal end; 1 the program stopped on an error, or a file the run writes could "
    "not be written; 2 bad command line; 3 headless: the input feed ran out while the program "
    "waited for input; 4 headless: the virtual time limit (--max-ticks) was reached; 128 + N a stop "
    "signal ended the run (Ctrl+C 130, SIGHUP 129, SIGTERM 143).  Of several, the most serious: 2, "
    "1, 128 + N, 4, 3, 0.";

// --version (printing version, ProgramVersion's "pavply 4.0.0"), and a
// --help in the style every program's has (an option's value as
// "--display=MODE") that ends with the exit statuses and, for a program
// that takes an input feed, the feed's syntax in a line with where it is
// described.
void DescribeProgram(CLI::App& app, const std::string& version, const std::string& statuses,
                     bool takesFeed);

// Runs a program's main: an exception that would escape it is said on
// stderr ("NAME: error: WHAT") and ends the program with status 1.  A
// write past a file-size limit fails as a full disk does (SIGXFSZ is
// ignored), so that it is reported and leaves no file.
int GuardMain(const char* program, const std::function<int()>& main);

}  // namespace pav
