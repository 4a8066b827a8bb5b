// SPDX-License-Identifier: MIT
// A save that a signal interrupts leaves no half-written scratch file: each
// program that saves is sent SIGINT, SIGTERM, SIGHUP or SIGQUIT at the last
// moment, when the new file is written beside the old one and not yet
// renamed over it (a preloaded library raises the signal in the program's
// first rename).  Afterwards the file is either as it was or the whole new
// one (a program that ends a run in order on a signal finishes the save
// first), and nothing else is left in the directory.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "frontends/terminal/tmux_harness.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using shelltest::Quote;
using tmuxtest::ReadFile;

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string Program(const std::string& name) { return Quote(tmuxtest::BinaryDir() + name); }

struct SaveCase {
  const char* what;
  std::string command;  // run in a directory that holds the show's files
  const char* saved;    // the file the command saves (there before it runs, or new)
};

// A directory with a show, its screen, a library and the old versions of
// every file the cases save.
void MakeShowIn(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "S.SPT", std::ios::binary) << "LOAD A.SCR 2\r\nPAUSE\r\n";
  std::ofstream(dir / "A.utf8", std::ios::binary) << "A screen\n";
  std::ofstream(dir / "DESK.SPT", std::ios::binary) << "OLD\r\n";
  auto run = [&](const std::string& command) {
    return shelltest::RunShell("cd " + Quote(dir.string()) + " && " + command + " >/dev/null 2>&1").status;
  };
  ASSERT_EQ(run(Program("pavconv") + " A.utf8 A.SCR"), 0);
  ASSERT_EQ(run(Program("pavstor") + " create LIB.LBR B=A.SCR"), 0);
  ASSERT_EQ(run(Program("pavstor") + " create OLD.LBR B=A.SCR"), 0);
  ASSERT_EQ(run(Program("pavbuild") + " S.SPT SHOW.SCX"), 0);
  std::ofstream(dir / "SHOW.SCX", std::ios::binary) << "the old package";
}

TEST(InterruptedSaves, ASignalBeforeTheRenameLeavesNoScratchFile) {
  if (tmuxtest::BuiltProgram("pavdesk").empty()) GTEST_SKIP() << "the programs are not built";
  const SaveCase cases[] = {
      {"pavbuild", Program("pavbuild") + " S.SPT SHOW.SCX", "SHOW.SCX"},
      {"pavstor add", Program("pavstor") + " add OLD.LBR A=A.SCR", "OLD.LBR"},
      {"pavstor extract, a new file", Program("pavstor") + " extract LIB.LBR B NEW.SCR", "NEW.SCR"},
      {"pavstor, F2", Program("pavstor") + " --display=headless --keys='IC Enter Enter F2 Escape' LIB.LBR",
       "LIB.LBR"},
      {"pavdesk, Save", Program("pavdesk") + " --display=headless --keys='\"x\" M-f Enter' DESK.SPT",
       "DESK.SPT"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole new file, from a save that nothing interrupts.
    shelltest::ScratchDir whole("pavsave");
    MakeShowIn(whole.path);
    std::string old = ReadFile(whole.path / c.saved);
    shelltest::RunShell("cd " + Quote(whole.path.string()) + " && " + c.command +
                        " >/dev/null 2>&1 </dev/null");
    std::string saved = ReadFile(whole.path / c.saved);
    ASSERT_NE(saved, old) << "the save changes the file";
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      SCOPED_TRACE(strsignal(sig));
      shelltest::ScratchDir dir("pavsave");
      MakeShowIn(dir.path);
      std::set<std::string> before = Names(dir.path);
      std::string env = "PAV_SIGNAL_AT_RENAME=" + std::to_string(sig) +
                        " LD_PRELOAD=" + Quote(PAV_SIGNAL_AT_RENAME) +
                        " ASAN_OPTIONS=verify_asan_link_order=0 ";
      // The shell's status: 128 + the signal for a program it ended.
      shelltest::Output ran = shelltest::RunShell("cd " + Quote(dir.path.string()) + " && " + env +
                                                  c.command + " >/dev/null 2>&1 </dev/null; echo $?");
      EXPECT_NE(ran.text, "0\n") << "the signal came";
      EXPECT_EQ(Names(dir.path), before) << "no scratch file, nothing else";
      std::string now = ReadFile(dir.path / c.saved);
      EXPECT_TRUE(now == old || now == saved) << "the old file or the whole new one";
    }
  }
}

}  // namespace
}  // namespace pav
