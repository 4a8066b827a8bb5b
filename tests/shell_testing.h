// SPDX-License-Identifier: MIT
// Tests that run the built programs and other commands through the shell:
// a command's status and output, quoting, a scratch directory, and the
// system's programs with the options each one's --help lists.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "machine/shell_quote.h"

namespace pav::shelltest {

struct Output {
  int status = -1;  // the exit status, -1 when killed by a signal
  std::string text;
};

// Runs COMMAND with /bin/sh and returns its status and standard output.
inline Output RunShell(const std::string& command) {
  Output out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.text.append(buffer, n);
  int status = pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// TEXT as one word of a shell command (the tests' name for ShellQuote).
inline std::string Quote(std::string_view text) { return ShellQuote(text); }

inline bool Have(const std::string& program) {
  return RunShell("command -v " + Quote(program) + " >/dev/null 2>&1").status == 0;
}

// A directory of its own under the system's temporary directory, removed
// with everything in it at the end.
struct ScratchDir {
  std::filesystem::path path;
  explicit ScratchDir(const std::string& prefix = "pavtest") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// Every program the build makes for users, by the name it is run by.
inline const std::vector<std::string>& UserPrograms() {
  static const std::vector<std::string> programs = {"pavply",  "pavdesk", "pavgrab", "pavtun1",
                                                    "pavtun3", "pavstor", "pavconv", "pavbuild"};
  return programs;
}

inline std::filesystem::path BuiltProgram(const std::string& name) {
  const char* dir = std::getenv("PAV_BINARY_DIR");
  return std::filesystem::path(dir ? dir : PAV_BINARY_DIR) / name;
}

// The option names in TEXT: long options (--name) and DOS-style switches
// (/U).
inline std::set<std::string> OptionNames(const std::string& text) {
  static const std::regex option(R"((?:^|[^A-Za-z0-9/-])(--[a-z][a-z0-9-]*|/[A-Z])(?![A-Za-z0-9]))");
  std::set<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

// The options a program's --help names.
inline Output Help(const std::string& program) {
  return RunShell(Quote(BuiltProgram(program).string()) + " --help 2>&1 </dev/null");
}

}  // namespace pav::shelltest
