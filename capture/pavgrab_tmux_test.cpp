// SPDX-License-Identifier: MIT
// The capture utility end to end: the real pavgrab in a real terminal
// (tmux) around the real player and a shell, checked through the files it
// writes and what the pane shows.  Skipped where tmux or the programs are
// missing.
#include <signal.h>

#include <filesystem>

#include "capture/pavgrab_tmux.h"
#include "formats/screen_file.h"

namespace pav {
namespace {

using namespace grabtest;
using tmuxtest::WriteFile;

// A screen of visible characters only (no 00h, 20h or FFh, which show as
// blanks) in every colour pair, none blinking.
std::vector<uint16_t> ColourfulScreen() {
  std::vector<uint16_t> cells(2000);
  for (int i = 0; i < 2000; ++i) {
    int ch = 0x21 + (i * 7) % 0xDE;  // 21h to FEh
    int attr = (i % 16) | (((i / 16 + i / 80) % 8) << 4);
    cells[size_t(i)] = uint16_t(ch | attr << 8);
  }
  return cells;
}

// The player's own screen file of the screen is written by its feed's snap
// at the WAIT (its --dump at the end would hold the cleared screen that
// every way out of a show leaves).
TEST_F(PavgrabTmux, CapturedScreenEqualsThePlayersOwnDump) {
  for (const char* colors : {"truecolor", "256"}) {
    SCOPED_TRACE(colors);
    Tmux t;
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
    WriteFile(tmux.dir + "/TEST.SCR", std::string(reinterpret_cast<const char*>(EncodeScreenFile(ColourfulScreen(), 0xB800).data()), 4007));
    WriteFile(tmux.dir + "/SHOW.SPT", "LOAD TEST.SCR 0\r\nWAIT\r\n");
    Start(80, 25, std::string("pavgrab pavply --no-title --colors=") + colors + " --keys=snap:dump.scr SHOW.SPT");
    ASSERT_TRUE(WaitUntil([&] { return Exists(tmux.dir + "/dump.scr") && tmux.Line(24).size() > 40; }));
    std::string before = tmux.Capture(true);
    ASSERT_TRUE(Grab({"-l GRAB", "Enter"}, "GRAB.SCR"));
    EXPECT_TRUE(WaitUntil([&] { return tmux.Capture(true) == before; })) << "rows 1 to 3 given back";
    tmux.Keys("Escape");
    ASSERT_EQ(tmux.WaitForStatus(), 0);
    std::string dump = File("dump.scr"), grabbed = File("GRAB.SCR");
    ASSERT_EQ(dump.size(), 4007u);
    ASSERT_EQ(grabbed.size(), 4007u);
    for (size_t i = 7; i < dump.size(); i += 2) {
      ASSERT_EQ(grabbed.substr(i, 2), dump.substr(i, 2)) << "cell " << (i - 7) / 2;
    }
    EXPECT_EQ(grabbed, dump);
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
  }
}

struct NameCase {
  std::vector<std::string> keys;
  std::string file;
};

TEST_F(PavgrabTmux, NamesFollowTheFieldsRulesInTheForegroundProgramsDirectory) {
  mkdir((tmux.dir + "/sub").c_str(), 0755);
  Start(80, 25, "pavgrab sh");
  ASSERT_TRUE(tmux.Shows("Ctrl-F9"));
  tmux.TypeLine("cd sub && clear && echo marker''-line");
  ASSERT_TRUE(tmux.Shows("marker-line"));
  const NameCase cases[] = {
      {{"Enter"}, "sub/.SCR"},
      {{"-l TITLE", "Enter"}, "sub/TITLE.SCR"},
      {{"-l TITLE.TXT", "Enter"}, "sub/TITLE.TXT"},
      {{"-l ABC.", "Enter"}, "sub/ABC."},
      {{"-l " + std::string(31, 'L'), "Enter"}, "sub/" + std::string(31, 'L') + ".SC"},
      {{"Right", "Right", "-l X", "Enter"}, "sub/  X.SCR"},
      {{"-l ESC", "Escape"}, "sub/ESC.SCR"},
      {{"-l ../UP", "Enter"}, "UP"},  // a full stop: nothing added
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(Grab(c.keys, c.file));
    std::string file = File(c.file);
    ASSERT_EQ(file.size(), 4007u);
    EXPECT_EQ(file.find('\xB3'), std::string::npos) << "the box is never in the file";
    EXPECT_EQ(file.find("m\x07" "a\x07r\x07k\x07" "e\x07r\x07"), 7u) << "row 1, column 1";
  }
  // A name that cannot be written: nothing is said, nothing is left.
  tmux.Keys("C-F9");
  ASSERT_TRUE(tmux.Shows(kBoxLabel));
  tmux.Keys("-l NODIR/X");
  tmux.Keys("Enter");
  EXPECT_TRUE(WaitUntil([&] { return tmux.Capture().find(kBoxLabel) == std::string::npos; }));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmux.dir + "/sub"),
                          std::filesystem::directory_iterator()),
            7);
  tmux.TypeLine("exit");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
}

TEST_F(PavgrabTmux, ATallTerminalGivesALongerFileAndResizesAreFollowed) {
  Start(80, 25, "pavgrab sh");
  ASSERT_TRUE(tmux.Shows("Ctrl-F9"));
  tmux.Run("resize-window -t show -x 80 -y 43");
  tmux.TypeLine("stty size");
  ASSERT_TRUE(tmux.Shows("43 80"));
  ASSERT_TRUE(Grab({"-l TALL", "Enter"}, "TALL.SCR"));
  std::string file = File("TALL.SCR");
  ASSERT_EQ(file.size(), size_t(7 + 160 * 43));
  EXPECT_EQ(uint8_t(file[5]) | uint8_t(file[6]) << 8, 160 * 43);
  tmux.TypeLine("exit 5");
  EXPECT_EQ(tmux.WaitForStatus(), 5);
  ExpectGivenBack();
}

TEST_F(PavgrabTmux, SecondStartAndUninstallSayWhatTheyFound) {
  Start(80, 25, "pavgrab /U > outside.txt; pavgrab sh");
  ASSERT_TRUE(tmux.Shows("Ctrl-F9"));
  EXPECT_EQ(File("outside.txt"), std::string(kNotResident) + "\r\n");
  // The quotes keep the typed line from showing what the output shows.
  tmux.TypeLine("clear; pavgrab; echo one; PAVGRAB_SOCKET=/ pavgrab /u; pavgrab /U; echo two; pavgrab /U; "
                "echo th''ree");
  ASSERT_TRUE(tmux.Shows("three"));
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find(std::string(kInstalled) + "\none\nUnable to de-install PAVGRAB\ntwo\n" + kNotResident +
                        "\nthree"),
            std::string::npos)
      << screen;
  // Disarmed: Ctrl+F9 now reaches the program.
  tmux.TypeLine("cat -v > keys.txt");
  tmux.Keys("C-F9");
  tmux.Keys("Enter");
  tmux.Keys("C-d");
  ASSERT_TRUE(WaitUntil([&] { return File("keys.txt") == "^[[20;5~\n"; })) << File("keys.txt");
  EXPECT_EQ(tmux.Capture().find(kBoxLabel), std::string::npos);
  tmux.TypeLine("exit");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
}

TEST_F(PavgrabTmux, OtherKeysReachTheProgramAndCtrlF9DoesNot) {
  Start(80, 25, "pavgrab sh -c 'cat -v > keys.txt'");
  ASSERT_TRUE(tmux.Shows("Ctrl-F9"));
  ASSERT_TRUE(Grab({"Escape"}, ".SCR"));
  tmux.Keys("C-S-F9");
  tmux.Keys("F9");
  tmux.Keys("-l x");
  tmux.Keys("Enter");
  tmux.Keys("C-d");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
  EXPECT_EQ(File("keys.txt"), "^[[20;6~^[[20~x\n");
}

TEST_F(PavgrabTmux, OutputDuringThePopUpAppearsAfterIt) {
  Start(80, 25,
        "pavgrab sh -c 'echo ready; while [ ! -e go ]; do sleep 0.02; done; echo LATER; touch printed; "
        "read x'");
  ASSERT_TRUE(tmux.Shows("ready"));
  tmux.Keys("C-F9");
  ASSERT_TRUE(tmux.Shows(kBoxLabel));
  WriteFile(tmux.dir + "/go", "");
  ASSERT_TRUE(WaitUntil([&] { return Exists(tmux.dir + "/printed"); }));
  EXPECT_EQ(tmux.Capture().find("LATER"), std::string::npos) << "held while the box is up";
  tmux.Keys("-l HELD");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows("LATER"));
  EXPECT_TRUE(Exists(tmux.dir + "/HELD.SCR"));
  EXPECT_EQ(tmux.Line(1), "ready");
  EXPECT_EQ(tmux.Line(2), "LATER");
  tmux.Keys("Enter");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
}

struct WayOut {
  const char* what;
  const char* target;  // "pavgrab" or "pavply"
  int signal;          // 0: the program ends by itself
  int status;
};

TEST_F(PavgrabTmux, EveryWayOutGivesTheTerminalBack) {
  const WayOut cases[] = {
      {"the program ends", "", 0, 0},
      {"the program is killed", "pavply", SIGKILL, 128 + SIGKILL},
      {"SIGTERM", "pavgrab", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", "pavgrab", SIGHUP, 128 + SIGHUP},
      {"SIGSEGV", "pavgrab", SIGSEGV, 128 + SIGSEGV},
  };
  for (const WayOut& c : cases) {
    SCOPED_TRACE(c.what);
    Tmux t;
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
    WriteFile(tmux.dir + "/SHOW.SPT", "COLOR 15,1\r\nCLS\r\nPRINT \"waiting\"\r\nWAIT\r\n");
    Start(80, 25, "pavgrab pavply --no-title SHOW.SPT");
    ASSERT_TRUE(tmux.Shows("waiting"));
    EXPECT_EQ(tmux.Format("#{alternate_on}#{mouse_any_flag}"), "11");
    if (c.signal == 0) {
      tmux.Keys("Escape");
    } else {
      int pid = Below(std::atoi(tmux.Format("#{pane_pid}").c_str()), c.target, 0);
      ASSERT_GT(pid, 0);
      ASSERT_EQ(kill(pid, c.signal), 0);
    }
    EXPECT_EQ(tmux.WaitForStatus(), c.status);
    ExpectGivenBack();
    std::swap(t.dir, tmux.dir);
    std::swap(t.socket, tmux.socket);
  }
}

}  // namespace
}  // namespace pav
