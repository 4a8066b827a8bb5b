// The common options every program takes, and running a program's body on
// the chosen frontend with the recorders, the exit statuses and --dump.
#pragma once

#include <functional>
#include <string>

#include <CLI/CLI.hpp>

#include "machine/machine.h"

namespace pav {

struct CommonOptions {
  std::string display;  // terminal, window, headless; empty = choose
  std::string adapter = "vga";
  bool noMouse = false;
  std::string keys, keysFile;
  std::string dump, trace, soundLog, wav, record;
  std::string clock;  // HH:MM:SS[.hh] or "real"
  long maxTicks = 65536;
  std::string pace;   // "", "0", or CALL_US[,CELL_US]
  // frontend-specific
  std::string colors = "auto";
  bool ice = false;
  int scale = 0;
  std::string aspect = "4:3", monoColor = "green";
};

void AddCommonOptions(CLI::App& app, CommonOptions& options);

// The program's own code: runs on the machine, returns the exit status.
using ProgramBody = std::function<int(Machine&)>;

// Sets up the machine and the frontend from the options, runs the body,
// writes --dump in every case and returns the exit status (0 normal end,
// 1 error stop, 2 bad command line, 3 feed exhausted, 4 time limit).
int RunProgram(const CommonOptions& options, const std::string& argv0,
               const ProgramBody& body);

// Parses argv with CLI11; on a bad command line prints the message and
// returns 2 (0 for --help / --version), else -1 to go on.
int ParseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace pav
