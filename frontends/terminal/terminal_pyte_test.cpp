// SPDX-License-Identifier: MIT
// An independent terminal emulator (pyte) fed with every byte the
// terminal frontend wrote to a real terminal reproduces the snapshot the
// player took, cell for cell: character (code page 437 as Unicode),
// foreground and background (the VGA palette), and the border around the
// screen; with the terminal type saying xterm's, tmux's or GNU screen's
// (each with the sequences its terminfo entry has), for a screen of every
// character and attribute and for a show's screen of boxes and lines on
// one colour.  Skipped where tmux, the player, python3 or pyte is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "frontends/terminal/pyte_testing.h"
#include "frontends/terminal/tmux_harness.h"
#include "tests/screen_files_testing.h"

namespace pav {
namespace {

using tmuxtest::Tmux;

// The emulator's side: the bytes the player wrote, the snapshot's page.
const char* const kCompare = R"PY(
import sys
data = open(sys.argv[1], 'rb').read()
page = open(sys.argv[2], 'rb').read()[7:]
cols, rows = int(sys.argv[3]), int(sys.argv[4])
screen = RepeatingScreen(cols, rows)
RepeatingStream(screen).feed(data)
print(Mismatch(screen, Looks(page), cols, rows) or 'OK')
)PY";

// Every character and attribute, in random places.
std::vector<uint16_t> RandomScreen() {
  std::mt19937 rng(437);
  std::vector<uint16_t> cells(kScreenCells);
  for (int i = 0; i < kScreenCells; ++i) {
    cells[size_t(i)] = uint16_t(i < 256 ? i : int(rng() & 0xFF)) | uint16_t((rng() & 0xFF) << 8);
  }
  return cells;
}

struct PyteCase {
  const char* term;
  const char* show;  // after LOAD X.SCR
};

class TerminalPyte : public testing::TestWithParam<PyteCase> {};

TEST_P(TerminalPyte, BytesWrittenReproduceTheSnapshot) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  if (tmuxtest::PlayerPath().empty()) GTEST_SKIP() << "pavply is not built";
  const std::string python = pytetest::PythonWithPyte();
  if (python.empty()) GTEST_SKIP() << "python3-pyte is not installed";
  const PyteCase& c = GetParam();
  Tmux t;
  ASSERT_TRUE(WriteScreenFile(t.dir + "/X.SCR", RandomScreen(), 0xB800));
  tmuxtest::WriteFile(t.dir + "/SHOW.SPT", std::string("LOAD X.SCR 1\r\n") + c.show + "WAIT\r\n");
  tmuxtest::WriteFile(t.dir + "/compare.py", std::string(pytetest::kTerminal) + pytetest::kCheck + kCompare);
  // --ice: bit 7 is a background colour, so nothing blinks under the check.
  t.Start(90, 28, "--colors=truecolor --ice --keys=snap:snap.scr SHOW.SPT", std::string("TERM=") + c.term);
  t.Record();
  t.Go();
  ASSERT_TRUE(tmuxtest::WaitUntil([&] { return tmuxtest::ReadFile(t.dir + "/snap.scr").size() == 4007; }));
  std::string verdict;
  std::string compare = "cd " + tmuxtest::Quote(t.dir) +
                        " && cp out.bin now.bin && " + tmuxtest::Quote(python) + " compare.py now.bin snap.scr 90 28";
  // The frame after the snapshot may still be on its way.
  tmuxtest::WaitUntil([&] { return (verdict = tmuxtest::Shell(compare)) == "OK\n"; }, 3);
  EXPECT_EQ(verdict, "OK\n");
  t.Keys("Escape");
  EXPECT_EQ(t.WaitForStatus(), 0);
}

// Over every character and attribute, a blue screen with a box, a line, a
// panel and text: runs to repeat, blanks to erase.
const char* const kShowScreen =
    "COLOR 15,1\r\nCLS\r\nBOX 3,5,8,40,2\r\nCOLOR 14,4\r\nBOX 12,10,20,70,219\r\n"
    "COLOR 15,1\r\nAT 22,3\r\nPRINT \"Replayed on every terminal\"\r\n";

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalPyte,
    testing::Values(PyteCase{"xterm-256color", ""}, PyteCase{"tmux-256color", ""}, PyteCase{"screen-256color", ""},
                    PyteCase{"xterm-256color", kShowScreen}, PyteCase{"tmux-256color", kShowScreen},
                    PyteCase{"screen-256color", kShowScreen}),
    [](const testing::TestParamInfo<PyteCase>& info) {
      std::string name = info.param.term;
      name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
      return name + (*info.param.show ? "ShowScreen" : "EveryCell");
    });

}  // namespace
}  // namespace pav
