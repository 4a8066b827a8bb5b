// SPDX-License-Identifier: MIT
// A failure's beep is heard where no audio device plays the speaker: the
// real programs in a real terminal (tmux) ring the terminal's bell for it,
// and not before.  The audio library is pointed at a driver that does not
// exist, so that no machine's device plays it.  Skipped where tmux or the
// programs are missing.
#include <gtest/gtest.h>

#include "frontends/terminal/tmux_harness.h"

namespace pav {
namespace {

using tmuxtest::Tmux;

struct Failure {
  const char* program;
  const char* ready;    // on the screen once the program waits for keys
  const char* keys;     // tmux send-keys arguments that fail
  const char* message;  // on the screen after the failure ("" for none)
  const char* quit;
};

TEST(BellTmux, AFailureRingsTheTerminalsBellWithoutAnAudioDevice) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const Failure failures[] = {
      {"pavdesk", "\u2502", "F8 Z Z Z Enter", "", "M-F1"},  // a search that finds nothing: two beeps
      {"pavstor", "The library is empty", "IC", "No screen files", "Escape"},
  };
  for (const Failure& f : failures) {
    std::string program = tmuxtest::BuiltProgram(f.program);
    if (program.empty()) GTEST_SKIP() << f.program << " is not built";
    Tmux tmux;
    tmux.StartShell(80, 25);
    tmux.TypeLine("env LANG=C.UTF-8 SDL_AUDIODRIVER=pavolin-none " + tmuxtest::Quote(program) + "; " +
                  Tmux::ReportStatus());
    ASSERT_TRUE(tmux.Shows(f.ready, 10)) << f.program << "\n" << tmux.Capture();
    EXPECT_EQ(tmux.Format("#{window_bell_flag}"), "0") << f.program << ": no bell before the failure";
    tmux.Keys(f.keys);
    EXPECT_TRUE(tmuxtest::WaitUntil([&] { return tmux.Format("#{window_bell_flag}") == "1"; }, 10))
        << f.program << "\n" << tmux.Capture();
    if (*f.message) {
      EXPECT_TRUE(tmux.Shows(f.message)) << tmux.Capture();
    }
    tmux.Keys(f.quit);
    EXPECT_EQ(tmux.WaitForStatus(10), 0) << f.program << "\n" << tmux.Capture();
  }
}

}  // namespace
}  // namespace pav
