// SPDX-License-Identifier: MIT
// The capture utility's end-to-end tests' fixture: the real pavgrab in a
// real terminal (tmux) in a scratch directory, with the programs the
// build made first on PATH.  Skipped where tmux or the programs are
// missing.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontends/terminal/tmux_harness.h"

namespace pav::grabtest {

using tmuxtest::Quote;
using tmuxtest::ReadFile;
using tmuxtest::Tmux;
using tmuxtest::WaitUntil;

inline constexpr const char* kBoxLabel = "Save screen as filename:";
inline constexpr const char* kInstalled = "PAVGRAB already installed -- press Ctrl-F9 to activate";
inline constexpr const char* kNotResident = "PAVGRAB is not resident -- try again without /U";

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The first process of that name below pid (this test's own programs only).
inline int Below(int pid, const std::string& name, int depth) {
  if (pid <= 0 || depth > 5) return 0;
  std::string proc = "/proc/" + std::to_string(pid);
  if (ReadFile(proc + "/comm") == name + "\n") return pid;
  std::istringstream children(ReadFile(proc + "/task/" + std::to_string(pid) + "/children"));
  for (int child; children >> child;) {
    if (int found = Below(child, name, depth + 1)) return found;
  }
  return 0;
}

class PavgrabTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    if (tmuxtest::BuiltProgram("pavgrab").empty() || tmuxtest::BuiltProgram("pavply").empty()) {
      GTEST_SKIP() << "not built";
    }
  }
  // Runs a shell command line in a pane of cols x rows in the scratch
  // directory; the terminal's settings after it go to "stty.txt", then its
  // exit status to the pane's title, and the pane stays open.
  void Start(int cols, int rows, const std::string& line) {
    std::string command = "cd " + Quote(tmux.dir) + " && export LANG=C.UTF-8 PATH=" +
                          Quote(tmuxtest::BinaryDir()) + ":$PATH PS1='$ ' && unset PAVGRAB_SOCKET && " + line +
                          "; st=$?; stty -a > stty.txt; " + Tmux::ReportStatus("$st") + "; sleep 600";
    tmux.Run("-f " + Quote(tmux.dir + "/tmux.conf") + " new-session -d -s show -x " +
             std::to_string(cols) + " -y " + std::to_string(rows) + " " + Quote(command));
  }
  std::string File(const std::string& name) const { return ReadFile(tmux.dir + "/" + name); }
  // Ctrl+F9, the keys for the field, and the file once it is written.
  bool Grab(const std::vector<std::string>& keys, const std::string& name) {
    tmux.Keys("C-F9");
    if (!tmux.Shows(kBoxLabel)) return false;
    for (const std::string& k : keys) tmux.Keys(k);
    bool written = WaitUntil([&] { return Exists(tmux.dir + "/" + name); });
    bool gone = WaitUntil([&] { return tmux.Capture().find(kBoxLabel) == std::string::npos; });
    return written && gone;
  }
  void ExpectGivenBack() {
    std::string modes = File("stty.txt");
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_EQ(tmux.Format("#{alternate_on}#{cursor_flag}#{mouse_any_flag}"), "010");
  }
  Tmux tmux;
};

}  // namespace pav::grabtest
