// SPDX-License-Identifier: MIT
// The capture utility and the terminal's modes, end to end in tmux: the
// box is drawn in known modes whatever the command left on, and the
// command's modes come back after it; every signal that ends the copy,
// and the command's own end, gives the terminal back; after a stop and
// fg the command's modes are on again.
#include <signal.h>

#include <functional>

#include "capture/pavgrab_tmux.h"

namespace pav {
namespace {

using namespace grabtest;
using tmuxtest::WriteFile;

constexpr const char* kTopEdge =
    "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80";  // the box's corner and the start of its edge

// A command that fills rows 1 to 3 and row 10, writes setup.bin, says it
// is ready, waits for "go", writes after.bin and says it is done.
constexpr const char* kProgram =
    "printf '\\033[H\\033[2Jrow-one\\r\\nrow-two\\r\\nrow-three\\r\\n\\033[10;1Hwxyz'; cat setup.bin; "
    "touch ready; while [ ! -e go ]; do sleep 0.02; done; cat after.bin; touch done; read x";

struct BoxCase {
  const char* mode;
  std::string setup, after;
  int row;               // where the command's text after it lands (from 0)
  std::string text;      // what that row then shows (tmux shows line drawing as SO, the letters, SI)
  std::string flags;     // tmux's origin and insert flags after it
};

TEST_F(PavgrabTmux, TheBoxIsDrawnInKnownModesAndTheCommandsModesComeBack) {
  const BoxCase cases[] = {
      {"origin mode in a scroll region", "\x1b[5;20r\x1b[?6h", "X\x1b[2;1HY", 5, "Y", "10"},
      {"insert mode", "\x1b[4h\x1b[10;1H", "Z", 9, "Zwxyz", "01"},
      {"line drawing in G0", "\x1b(0\x1b[12;1H", "qqq", 11, "\x0eqqq", "00"},
      {"line drawing in G1, in use", "\x1b)0\x0e\x1b[12;1H", "xq", 11, "\x0exq", "00"},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.mode);
    Tmux t;
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
    WriteFile(tmux.dir + "/setup.bin", c.setup);
    WriteFile(tmux.dir + "/after.bin", c.after);
    WriteFile(tmux.dir + "/prog.sh", kProgram);
    Start(80, 25, "pavgrab sh prog.sh");
    ASSERT_TRUE(WaitUntil([&] { return Exists(tmux.dir + "/ready"); }));
    tmux.Keys("C-F9");
    ASSERT_TRUE(tmux.Shows(kBoxLabel));
    EXPECT_EQ(tmux.Line(0).rfind(kTopEdge, 0), 0u) << tmux.Capture();
    EXPECT_EQ(tmux.Line(1).rfind("\xe2\x94\x82   Save screen as filename:", 0), 0u) << tmux.Capture();
    EXPECT_EQ(tmux.Line(1, true).find('\x0e'), std::string::npos) << "letters, not line drawing";
    EXPECT_EQ(tmux.Capture().find("row-one"), std::string::npos) << "the row is covered, not pushed";
    tmux.Keys("-l MODES");
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitUntil([&] { return Exists(tmux.dir + "/MODES.SCR"); }));
    ASSERT_TRUE(WaitUntil([&] { return tmux.Line(0) == "row-one"; })) << tmux.Capture();
    EXPECT_EQ(tmux.Line(1), "row-two");
    EXPECT_EQ(tmux.Line(2), "row-three");
    EXPECT_EQ(File("MODES.SCR").substr(7, 6), std::string("r\x07o\x07w\x07", 6));
    WriteFile(tmux.dir + "/go", "");
    ASSERT_TRUE(WaitUntil([&] { return Exists(tmux.dir + "/done") && tmux.Line(c.row, true) == c.text; }))
        << tmux.Capture(true);
    EXPECT_EQ(tmux.Format("#{origin_flag}#{insert_flag}"), c.flags);
    tmux.Keys("Enter");
    EXPECT_EQ(tmux.WaitForStatus(), 0);
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
  }
}

// A command that switches on every mode that is given back.
constexpr const char* kEveryMode =
    "printf '\\033[?1049h\\033[?1000h\\033[?1006h\\033[?1h\\033=\\033[?25l\\033[?2004h\\033[4h\\033[3;9r"
    "\\033[?6h'; touch ready; while [ ! -e go ]; do sleep 0.02; done";

void ExpectEveryModeOff(const Tmux& tmux) {
  EXPECT_EQ(tmux.Format("alt #{alternate_on} cursor #{cursor_flag} mouse #{mouse_any_flag} keypad "
                        "#{keypad_flag}#{keypad_cursor_flag} insert #{insert_flag} origin #{origin_flag}"),
            "alt 0 cursor 1 mouse 0 keypad 00 insert 0 origin 0");
}

struct Ending {
  const char* what;
  int signal;  // 0: the command ends by itself
};

TEST_F(PavgrabTmux, EverySignalThatEndsTheCopyGivesTheTerminalBack) {
  const Ending cases[] = {
      {"the command ends", 0}, {"SIGQUIT", SIGQUIT}, {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2},
      {"SIGALRM", SIGALRM},    {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},
  };
  for (const Ending& c : cases) {
    SCOPED_TRACE(c.what);
    Tmux t;
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
    WriteFile(tmux.dir + "/prog.sh", kEveryMode);
    Start(80, 25, "pavgrab sh prog.sh");
    ASSERT_TRUE(WaitUntil([&] { return Exists(tmux.dir + "/ready") && tmux.Format("#{mouse_any_flag}") == "1"; }));
    EXPECT_EQ(tmux.Format("#{alternate_on}#{keypad_flag}#{keypad_cursor_flag}#{insert_flag}"), "1111");
    if (c.signal == 0) {
      WriteFile(tmux.dir + "/go", "");
    } else {
      int pid = Below(std::atoi(tmux.Format("#{pane_pid}").c_str()), "pavgrab", 0);
      ASSERT_GT(pid, 0);
      ASSERT_EQ(kill(pid, c.signal), 0);
    }
    EXPECT_EQ(tmux.WaitForStatus(), c.signal == 0 ? 0 : 128 + c.signal);
    ExpectGivenBack();
    ExpectEveryModeOff(tmux);
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
  }
}

TEST_F(PavgrabTmux, AfterAStopAndFgTheCommandsModesAreOnAgain) {
  WriteFile(tmux.dir + "/prog.sh", kEveryMode);
  tmux.StartShell(80, 25);
  tmux.TypeLine("export LANG=C.UTF-8 PATH=" + Quote(tmuxtest::BinaryDir()) + ":$PATH; unset PAVGRAB_SOCKET");
  tmux.TypeLine("pavgrab sh prog.sh");
  ASSERT_TRUE(WaitUntil([&] { return Exists(tmux.dir + "/ready") && tmux.Format("#{mouse_any_flag}") == "1"; }));
  std::string on = tmux.Format("#{alternate_on}#{mouse_any_flag}#{keypad_flag}#{keypad_cursor_flag}#{cursor_flag}");
  EXPECT_EQ(on, "11110");
  int pid = Below(std::atoi(tmux.Format("#{pane_pid}").c_str()), "pavgrab", 0);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  // Stopped: the shell has the terminal, as it was.
  ASSERT_TRUE(WaitUntil([&] { return tmux.Format("#{alternate_on}#{mouse_any_flag}") == "00"; }));
  ExpectEveryModeOff(tmux);
  tmux.TypeLine("fg");
  EXPECT_TRUE(WaitUntil([&] {
    return tmux.Format("#{alternate_on}#{mouse_any_flag}#{keypad_flag}#{keypad_cursor_flag}#{cursor_flag}") == on;
  })) << tmux.Format("#{alternate_on}#{mouse_any_flag}#{keypad_flag}#{keypad_cursor_flag}#{cursor_flag}");
  EXPECT_EQ(tmux.Format("#{insert_flag}#{origin_flag}"), "11");
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_TRUE(WaitUntil([&] { return tmux.Format("#{alternate_on}#{mouse_any_flag}") == "00"; }));
  ExpectEveryModeOff(tmux);
}

}  // namespace
}  // namespace pav
