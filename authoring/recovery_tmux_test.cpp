// SPDX-License-Identifier: MIT
// The real pavdesk in a real terminal (tmux) ended every way a user does
// not choose (each signal, Ctrl+C, the terminal closing, a child that
// takes the terminal and the program down with it) and by Alt+F1: the
// unsaved script is in SHOW.SPT.RECOVER, said on the terminal once it is
// given back; none without changes; the next start names the copy.
// Skipped where tmux or pavdesk is missing.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "frontends/terminal/tmux_harness.h"

namespace pav {
namespace {

using tmuxtest::Tmux;

const std::string kEdited = "hello\r\n\r\n";  // what a save would have written

// pavdesk on SHOW.SPT in the pane's shell, with "hello" typed when asked;
// false when it did not come up.
bool StartDesk(Tmux& tmux, bool type, const std::string& env = "") {
  std::string desk = tmuxtest::BuiltProgram("pavdesk");
  tmux.StartShell(80, 25);
  tmux.TypeLine("env LANG=C.UTF-8 XDG_STATE_HOME=" + tmuxtest::Quote(tmux.dir + "/state") + " " + env + " " +
                tmuxtest::Quote(desk) + " SHOW.SPT; " + Tmux::ReportStatus());
  // The main screen after the title's wait, then the editor's frame.
  if (!tmux.Shows("Alt+F1=Quit", 10) || !tmux.Shows("\u2502", 10)) return false;
  if (!type) return true;
  tmux.Keys("-l hello");
  return tmux.Shows("\u2502hello");
}

struct End {
  const char* what;
  int signal;        // sent to pavdesk; 0: the keys
  const char* keys;  // tmux send-keys arguments
  bool changed;      // "hello" typed first
};

class RecoveryTmuxEnd : public testing::TestWithParam<End> {};

TEST_P(RecoveryTmuxEnd, LeavesTheCopyOfChangesAndSaysWhere) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  if (tmuxtest::BuiltProgram("pavdesk").empty()) GTEST_SKIP() << "pavdesk is not built";
  const End& e = GetParam();
  Tmux tmux;
  ASSERT_TRUE(StartDesk(tmux, e.changed)) << tmux.Capture();
  if (e.signal != 0) {
    int pid = tmux.ProgramPid("pavdesk");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, e.signal), 0);
  } else {
    tmux.Keys(e.keys);
  }
  ASSERT_GE(tmux.WaitForStatus(10), 0) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0") << "the terminal given back";
  std::string copy = tmux.dir + "/SHOW.SPT.RECOVER";
  if (e.changed) {
    EXPECT_EQ(tmuxtest::ReadFile(copy), kEdited);
    EXPECT_TRUE(tmux.Shows("pavdesk: the unsaved changes to SHOW.SPT are kept in"))
        << "said once the screen is back\n"
        << tmux.Capture();
  } else {
    EXPECT_FALSE(std::filesystem::exists(copy));
  }
  EXPECT_FALSE(std::filesystem::exists(tmux.dir + "/SHOW.SPT")) << "nothing is saved";
}

INSTANTIATE_TEST_SUITE_P(Ends, RecoveryTmuxEnd,
                         testing::Values(End{"SIGHUP", SIGHUP, "", true}, End{"SIGTERM", SIGTERM, "", true},
                                         End{"SIGINT", SIGINT, "", true}, End{"SIGQUIT", SIGQUIT, "", true},
                                         End{"CtrlC", 0, "C-c", true}, End{"AltF1", 0, "M-F1", true},
                                         End{"SIGTERMUnchanged", SIGTERM, "", false},
                                         End{"CtrlCUnchanged", 0, "C-c", false},
                                         End{"AltF1Unchanged", 0, "M-F1", false}),
                         [](const testing::TestParamInfo<End>& info) {
                           return std::string(info.param.what);
                         });

TEST(RecoveryTmux, TheTerminalClosing) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  if (tmuxtest::BuiltProgram("pavdesk").empty()) GTEST_SKIP() << "pavdesk is not built";
  Tmux tmux;
  ASSERT_TRUE(StartDesk(tmux, true)) << tmux.Capture();
  int pid = tmux.ProgramPid("pavdesk");
  ASSERT_GT(pid, 0);
  tmux.Run("kill-server");
  std::string copy = tmux.dir + "/SHOW.SPT.RECOVER";
  EXPECT_TRUE(tmuxtest::WaitUntil([&] { return kill(pid, 0) != 0; }, 10)) << "the program ended";
  EXPECT_EQ(tmuxtest::ReadFile(copy), kEdited);
}

// The command interpreter of DOS Shell kills the program that started it,
// as a closing terminal or a killed session would: the copy was made
// before the child took the terminal, and the next start names it.
TEST(RecoveryTmux, AChildThatTakesTheProgramDownAndTheNextStart) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  if (tmuxtest::BuiltProgram("pavdesk").empty()) GTEST_SKIP() << "pavdesk is not built";
  Tmux tmux;
  std::string killer = tmux.dir + "/killer";
  tmuxtest::WriteFile(killer, "#!/bin/sh\nkill -KILL $PPID\n");
  chmod(killer.c_str(), 0755);
  ASSERT_TRUE(StartDesk(tmux, true, "COMSPEC=" + tmuxtest::Quote(killer))) << tmux.Capture();
  tmux.Keys("F3");
  ASSERT_TRUE(tmux.Shows("DOS Shell")) << tmux.Capture();
  tmux.Keys("End Up Enter");
  EXPECT_EQ(tmux.WaitForStatus(10), 128 + SIGKILL) << tmux.Capture();
  EXPECT_EQ(tmuxtest::ReadFile(tmux.dir + "/SHOW.SPT.RECOVER"), kEdited);

  tmux.TypeLine("clear; env LANG=C.UTF-8 " + tmuxtest::Quote(tmuxtest::BuiltProgram("pavdesk")) +
                " SHOW.SPT; " + Tmux::ReportStatus());
  EXPECT_TRUE(tmux.Shows("Newer copy SHOW.SPT.RECOVER: Alt+D", 10)) << tmux.Capture();
}

}  // namespace
}  // namespace pav
