// SPDX-License-Identifier: MIT
// The terminal frontend end to end: the real player in a real terminal
// (tmux), checked through what the pane shows: characters, colours,
// blink, the cursor, keys and the mouse, child programs, a terminal too
// small, and the terminal given back on every way out.  Skipped where tmux
// or the player is missing.
#include <signal.h>

#include <gtest/gtest.h>

#include "frontends/terminal/tmux_harness.h"

namespace pav {
namespace {

using tmuxtest::Tmux;

// Writes a show script, lines ended by CR LF.
void WriteScript(const Tmux& t, const std::string& lines) {
  std::string crlf;
  for (char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  tmuxtest::WriteFile(t.dir + "/SHOW.SPT", crlf);
}

// The terminal is as it was before the player took it.
void ExpectGivenBackBy(const Tmux& tmux) {
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux.Format("#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_button_flag}"), "000");
  EXPECT_EQ(tmux.Format("#{keypad_cursor_flag}#{keypad_flag}"), "00");
}

class TerminalTmux : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    if (tmuxtest::PlayerPath().empty()) GTEST_SKIP() << "pavply is not built";
  }
  void Script(const std::string& lines) { WriteScript(tmux, lines); }
  void Play(int cols, int rows, const std::string& options = "", const std::string& env = "") {
    tmux.Start(cols, rows, options + " SHOW.SPT", env);
    tmux.Go();
  }
  void ExpectGivenBack() { ExpectGivenBackBy(tmux); }
  Tmux tmux;
};

const char* const kColourShow =
    "COLOR 14,1\nCLS\nAT 3,5\nPRINT \"Hello \xDB\xDC\xB0 \x01\"\nWAIT\n";

const char* const kBlinkShow = "COLOR 30,1\nCLS\nAT 1,1\nPRINT \"Blinking\"\nWAIT\n";

struct DepthCase {
  const char* option;
  const char* env;
  const char* yellow;  // foreground 14
  const char* blue;    // background 1
};

TEST_F(TerminalTmux, ShowsTheScreenCentredInItsColours) {
  const DepthCase cases[] = {
      {"--colors=truecolor", "", "38;2;255;255;85", "48;2;0;0;170"},
      {"--colors=256", "", "38;5;227", "48;5;19"},
      {"--colors=16", "", "93", "44"},
      {"", "COLORTERM=truecolor", "38;2;255;255;85", "48;2;0;0;170"},  // auto
      {"", "COLORTERM=", "38;5;227", "48;5;19"},
      {"", "COLORTERM= TERM=screen", "93", "44"},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(std::string(c.option) + c.env);
    Tmux t;
    WriteScript(t, kColourShow);
    t.Start(100, 30, std::string(c.option) + " SHOW.SPT", c.env);
    t.Go();
    ASSERT_TRUE(t.Shows("Hello"));
    // 100x30 puts the screen at row 2, column 10; AT 3,5 is two rows and
    // four columns further.
    std::string line = t.Line(4);
    EXPECT_EQ(line.find("Hello \u2588\u2584\u2591 \u263A"), 14u) << line;
    std::string coloured = t.Line(4, true);
    EXPECT_NE(coloured.find(c.yellow), std::string::npos) << coloured;
    EXPECT_NE(coloured.find(c.blue), std::string::npos) << coloured;
    EXPECT_EQ(t.Line(1), "");  // the border: blank, black
    EXPECT_EQ(t.Format("#{alternate_on}#{cursor_flag}#{mouse_sgr_flag}"), "101");
  }
}

TEST_F(TerminalTmux, BlinkIsDrawnByTheFrontendAndIceShowsBrightBackground) {
  Script(kBlinkShow);
  Play(80, 25, "--colors=truecolor");
  ASSERT_TRUE(tmux.Shows("Blinking"));
  EXPECT_TRUE(tmuxtest::WaitUntil([&] { return tmux.Line(0).find("Blinking") == std::string::npos; }, 2));
  EXPECT_TRUE(tmux.Shows("Blinking", 2));
  EXPECT_EQ(tmux.Line(0, true).find("\x1b[5m"), std::string::npos);  // not left to the terminal

  Tmux ice;
  WriteScript(ice, kBlinkShow);
  ice.Start(80, 25, "--colors=truecolor --ice SHOW.SPT");
  ice.Go();
  ASSERT_TRUE(ice.Shows("Blinking"));
  EXPECT_FALSE(tmuxtest::WaitUntil([&] { return ice.Line(0).find("Blinking") == std::string::npos; }, 1));
  EXPECT_NE(ice.Line(0, true).find("48;2;85;85;255"), std::string::npos);
}

TEST_F(TerminalTmux, KeysAndMouseDriveTheShow) {
  Script(
      "COLOR 15,1\nCLS\nAT 1,1\nPRINT \"start\"\n:A\nAT 2,1\nPRINT \"section A\"\nWAIT\n"
      ":B\nAT 3,1\nPRINT \"section B\"\nWAIT\n:C\nAT 4,1\nPRINT \"section C\"\nWAIT\n"
      ":D\nAT 5,1\nPRINT \"section D\"\nINPUT\nIF X :E\nAT 6,1\nPRINT \"no choice\"\nWAIT\n"
      ":E\nAT 7,1\nPRINT \"chose E\"\nWAIT\n");
  Play(80, 25);
  ASSERT_TRUE(tmux.Shows("section A"));
  tmux.Keys("PgDn");  // an extended key: the next section
  ASSERT_TRUE(tmux.Shows("section B"));
  // A right click, press and release together: forward again.
  tmux.Keys("-H 1b 5b 3c 32 3b 31 30 3b 35 4d 1b 5b 3c 32 3b 31 30 3b 35 6d");
  ASSERT_TRUE(tmux.Shows("section C"));
  tmux.Keys("y");  // an ordinary key ends the wait
  ASSERT_TRUE(tmux.Shows("section D"));
  tmux.Keys("x");
  ASSERT_TRUE(tmux.Shows("chose E"));
  EXPECT_EQ(tmux.Capture().find("no choice"), std::string::npos);
  tmux.Keys("Escape");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
  ExpectGivenBack();
}

struct WayOut {
  const char* what;
  int signal;  // 0: Ctrl+C typed
  int status;
};

// A run ended from outside says so in its status and leaves the terminal
// exactly as it was: nothing of the show's screen stays on it.
TEST_F(TerminalTmux, EveryWayOutGivesTheTerminalBack) {
  const WayOut cases[] = {
      {"Ctrl+C", 0, 128 + SIGINT},
      {"SIGINT", SIGINT, 128 + SIGINT},
      {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},
      {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
      {"SIGSEGV", SIGSEGV, 128 + SIGSEGV},
      {"SIGABRT", SIGABRT, 128 + SIGABRT},
  };
  for (const WayOut& c : cases) {
    SCOPED_TRACE(c.what);
    Tmux t;
    WriteScript(t, "COLOR 15,1\nCLS\nAT 1,1\nPRINT \"waiting\"\nWAIT\n");
    t.Start(80, 25, "SHOW.SPT");
    t.Go();
    ASSERT_TRUE(t.Shows("waiting"));
    if (c.signal == 0) {
      t.Keys("C-c");
    } else {
      ASSERT_EQ(kill(t.PlayerPid(), c.signal), 0);
    }
    EXPECT_EQ(t.WaitForStatus(), c.status);
    EXPECT_EQ(t.Format("#{alternate_on}#{cursor_flag}#{mouse_any_flag}#{keypad_cursor_flag}"), "0100");
    if (c.status < 128 + SIGSEGV) {
      EXPECT_EQ(t.Capture().find("waiting"), std::string::npos) << t.Capture();
    }
  }
}

TEST_F(TerminalTmux, AStopFromOutsideGivesTheTerminalBackUntilTheShowGoesOn) {
  // A job of an interactive shell, as stops work only there.
  Script("COLOR 15,1\nCLS\nAT 1,1\nPRINT \"waiting\"\nWAIT\n");
  tmux.StartShell(80, 25);
  tmux.TypeLine("sh -c " + tmuxtest::Quote(tmux.PlayerCommand("SHOW.SPT")));
  ASSERT_TRUE(tmux.Shows("waiting"));
  int pid = tmux.PlayerPid();
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  EXPECT_TRUE(tmuxtest::WaitUntil([&] { return tmux.Format("#{alternate_on}#{mouse_any_flag}") == "00"; }));
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  EXPECT_TRUE(tmuxtest::WaitUntil([&] { return tmux.Format("#{alternate_on}#{mouse_any_flag}") == "11"; }));
  ASSERT_TRUE(tmux.Shows("waiting"));  // repainted
  tmux.Keys("Escape");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
  ExpectGivenBack();
}

// The message stays as the PC left it, and is said on stderr too, where
// it is seen when the terminal keeps nothing of the show.
TEST_F(TerminalTmux, AnErrorStopLeavesItsMessage) {
  Script("LOAD NOPE.SCR 1\n");
  Play(80, 25);
  EXPECT_EQ(tmux.WaitForStatus(), 1);
  EXPECT_EQ(tmux.Line(0), "File NOPE.SCR not found.  Try again.");
  EXPECT_EQ(tmux.Line(1), "pavply: SHOW.SPT:1: the show stopped: File NOPE.SCR not found.  Try again.");
  ExpectGivenBack();
}

// The terminal asked for is an error when it cannot be used; the display
// the player chose itself falls back to headless (where the empty feed
// ends the run).
TEST_F(TerminalTmux, AFailedStartGivesTheTerminalBack) {
  const struct {
    const char* options;
    int status;
    const char* says;
  } cases[] = {{"--display=terminal", 2, "--display=terminal: that display cannot be used here"},
               {"", 3, "running headless"}};
  for (const auto& c : cases) {
    Tmux t;
    WriteScript(t, "WAIT\n");
    t.Start(80, 25, std::string(c.options) + " SHOW.SPT", "TERM=no-such-terminal");
    t.Go();
    EXPECT_EQ(t.WaitForStatus(), c.status) << c.options;
    EXPECT_NE(t.Capture().find(c.says), std::string::npos) << t.Capture();
    ExpectGivenBackBy(t);
  }
}

TEST_F(TerminalTmux, ATooSmallTerminalHoldsTheShowUntilResized) {
  Script("COLOR 15,1\nCLS\nAT 1,1\nPRINT \"resized\"\nWAIT\n");
  Play(70, 20);
  ASSERT_TRUE(tmux.Shows("80x25"));
  EXPECT_NE(tmux.Line(0).find("(now 70x20)"), std::string::npos) << tmux.Line(0);
  EXPECT_EQ(tmux.Line(1), "");
  tmux.Run("resize-window -t show -x 82 -y 26");
  ASSERT_TRUE(tmux.Shows("resized"));
  EXPECT_EQ(tmux.Line(0).find("resized"), 1u);
  EXPECT_EQ(tmux.Capture().find("80x25"), std::string::npos);
}

TEST_F(TerminalTmux, AChildProgramGetsTheTerminalAndTheScreenComesBack) {
  // Script lines are read in capitals: the child is a script found on PATH.
  tmuxtest::WriteFile(tmux.dir + "/child", "#!/bin/sh\nstty -a > stty.txt\n");
  chmod((tmux.dir + "/child").c_str(), 0755);
  Script("COLOR 15,1\nCLS\nAT 1,1\nPRINT \"before\"\nRUN CHILD\nAT 2,1\nPRINT \"after\"\nWAIT\n");
  Play(80, 25, "", "PATH=" + tmux.dir + ":$PATH");
  ASSERT_TRUE(tmux.Shows("after"));
  std::string modes = tmuxtest::ReadFile(tmux.dir + "/stty.txt");
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(tmux.Line(0), "before");  // redrawn from video memory
  EXPECT_EQ(tmux.Format("#{alternate_on}#{mouse_sgr_flag}"), "11");
  tmux.Keys("Escape");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
}

// GNU screen holds a lone Escape once its window asks for the mouse; the
// player asks the terminal outside screen, so one Escape stops the show.
TEST_F(TerminalTmux, InsideGnuScreenTheFirstEscapeReachesTheShow) {
  if (tmuxtest::Shell("command -v screen 2>/dev/null").empty()) GTEST_SKIP() << "GNU screen is not installed";
  Script("AT 1,1\nPRINT \"waiting\"\nPAUSE\nAT 2,1\nPRINT \"after\"\nPAUSE\n");
  std::string inner = "cd " + tmuxtest::Quote(tmux.dir) + " && " + tmux.PlayerCommand("SHOW.SPT") + "; sleep 600";
  tmux.Run("-f " + tmuxtest::Quote(tmux.dir + "/tmux.conf") + " new-session -d -s show -x 90 -y 30 " +
           tmuxtest::Quote("screen -c /dev/null sh -c " + tmuxtest::Quote(inner)));
  ASSERT_TRUE(tmux.Shows("waiting"));
  tmux.Keys("Escape");
  EXPECT_EQ(tmux.WaitForStatus(), 0) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("after"), std::string::npos) << "the Escape was not taken for another key";
}

}  // namespace
}  // namespace pav
