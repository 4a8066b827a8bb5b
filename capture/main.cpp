// SPDX-License-Identifier: MIT
// pavgrab [/U] [COMMAND [ARGS...]]: the capture utility, resident for a
// terminal session.  Installing runs COMMAND (default the user's shell) in
// the session; a second start inside it says the copy is there (and runs
// COMMAND, as it stands, when one is given), and /U disarms the copy.  The
// three messages end in CR LF; the exit status is 0 for them and the
// command's after a session.  COMMAND is always an argument vector: no
// shell reads it.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "capture/resident.h"
#include "capture/session.h"
#include "console/version.h"

namespace {

void Say(const char* message) {
  std::fputs(message, stdout);
  std::fputs("\r\n", stdout);
  std::fflush(stdout);
}

bool IsUninstall(const std::string& arg) {
  return arg.size() == 2 && arg[0] == '/' && std::toupper(static_cast<unsigned char>(arg[1])) == 'U';
}

// The command in this process's place, inside the session that is there
// already: its words as they stand, no shell between.
int RunHere(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  std::cerr << "pavgrab: cannot run " << command[0] << ": " << std::strerror(errno) << "\n";
  return 127;
}

std::vector<std::string> DefaultCommand() {
  const char* shell = std::getenv("SHELL");
  return {shell && *shell ? shell : "/bin/sh"};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pav;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    // In the style of the other programs' --help (CLI11's), though its
    // words are COMMAND's own and are not parsed.
    std::cout << "pavgrab - runs COMMAND (default $SHELL) with Ctrl+F9 saving the terminal's screen as a "
                 "screen file\n"
                 "Usage: pavgrab [/U] [COMMAND [ARGS...]]\n\n"
                 "Positionals:\n"
                 "  COMMAND ARGS...             the command to run; inside a session, pavgrab COMMAND says\n"
                 "                              the copy is there and runs COMMAND\n\n"
                 "Options:\n"
                 "  -h,--help                   Print this help message and exit\n"
                 "  --version                   Display program version information and exit\n"
                 "  /U                          inside a session: disarm the resident copy\n\n"
                 "Screens that could not be saved are listed on standard error when the session ends.\n\n"
                 "Exit status: COMMAND's (128 plus the signal's number when a signal ended it);\n"
                 "0 for /U and for the messages of a second copy; 127 when COMMAND cannot be\n"
                 "run; 2 when standard input and output are not a terminal.\n";
    return 0;
  }
  if (!args.empty() && args[0] == "--version") {
    std::cout << pav::ProgramVersion("pavgrab") << "\n";
    return 0;
  }
  const char* socket = std::getenv(kSocketVariable);
  std::string path = socket ? socket : "";
  if (!args.empty() && IsUninstall(args[0])) {
    ResidentAnswer a = path.empty() ? ResidentAnswer::NotResident : DisarmResident(path);
    if (a == ResidentAnswer::NotResident) Say("PAVGRAB is not resident -- try again without /U");
    if (a == ResidentAnswer::Refused) Say("Unable to de-install PAVGRAB");
    return 0;
  }
  if (!args.empty() && args[0] == "--") args.erase(args.begin());
  if (!path.empty() && AskResident(path) == ResidentAnswer::Resident) {
    Say("PAVGRAB already installed -- press Ctrl-F9 to activate");
    return args.empty() ? 0 : RunHere(args);
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::cerr << "pavgrab: standard input and output must be a terminal\n";
    return 2;
  }
  return RunSession(args.empty() ? DefaultCommand() : args);
}
