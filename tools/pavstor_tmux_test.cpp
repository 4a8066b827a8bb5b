// SPDX-License-Identifier: MIT
// The real library program in a real terminal (tmux), started from the
// authoring program's File menu: its screen in the same terminal, a screen
// file added and the library saved under a name typed at the prompt, and
// Escape back to the authoring program's screen, drawn again.  Skipped
// where tmux, pavdesk or pavstor is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include "formats/library_file.h"
#include "formats/screen_file.h"
#include "frontends/terminal/tmux_harness.h"
#include "machine/machine.h"

namespace pav {
namespace {

using tmuxtest::Tmux;

TEST(LibraryProgramTmux, TheAuthoringProgramStartsItInTheSameTerminal) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  std::string desk = tmuxtest::BuiltProgram("pavdesk");
  if (desk.empty() || tmuxtest::BuiltProgram("pavstor").empty()) GTEST_SKIP() << "pavdesk or pavstor is not built";
  Tmux tmux;
  std::vector<uint16_t> cells(kScreenCells, uint16_t('#' | 0x1E00));
  std::vector<uint8_t> screen = EncodeScreenFile(cells, 0xB800);
  tmuxtest::WriteFile(tmux.dir + "/A.SCR", std::string(screen.begin(), screen.end()));
  tmux.StartShell(80, 25);
  tmux.TypeLine("env LANG=C.UTF-8 " + tmuxtest::Quote(desk) + " SHOW.SPT; " + Tmux::ReportStatus());
  ASSERT_TRUE(tmux.Shows("Alt+F1=Quit", 10));
  ASSERT_TRUE(tmux.Shows("\u2502", 10)) << "the editor's frame after the title's wait";
  tmux.Keys("F3");
  ASSERT_TRUE(tmux.Shows("Library Program")) << tmux.Capture();
  tmux.Keys("l");
  tmux.Keys("l");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows("Ins= Add Screen", 10)) << tmux.Capture();
  ASSERT_TRUE(tmux.Shows("The library is empty")) << tmux.Capture();
  tmux.Keys("IC");
  ASSERT_TRUE(tmux.Shows("A.SCR")) << tmux.Capture();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows("[Enter Entry Name]")) << tmux.Capture();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows("Entry A added from A.SCR")) << tmux.Capture();
  tmux.Keys("F2");
  ASSERT_TRUE(tmux.Shows("[Enter Save File Spec.]")) << tmux.Capture();
  tmux.Keys("-l SCREENS");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows("Saved SCREENS.LBR")) << tmux.Capture();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.Shows("F3= File")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Ins= Add Screen"), std::string::npos)
      << "the authoring program's screen again";

  std::string text = tmuxtest::ReadFile(tmux.dir + "/SCREENS.LBR");
  Library lib;
  std::string error;
  ASSERT_TRUE(DecodeLibrary(std::vector<uint8_t>(text.begin(), text.end()), lib, error)) << error;
  ASSERT_EQ(lib.entries.size(), 1u);
  EXPECT_EQ(lib.entries[0].name, "A");
  tmux.Keys("M-F1");
  EXPECT_EQ(tmux.WaitForStatus(), 0) << tmux.Capture();
}

}  // namespace
}  // namespace pav
