// SPDX-License-Identifier: MIT
// The real pavdesk in a real terminal (tmux): start, type a line, open a
// menu and move sideways, Escape, Alt+F1, and the terminal is given back.
// Skipped where tmux or pavdesk is missing.
#include <unistd.h>

#include <gtest/gtest.h>

#include "frontends/terminal/tmux_harness.h"

namespace pav {
namespace {

using tmuxtest::Tmux;

TEST(DeskTmux, EditsOpensMenusSidewaysAndGivesTheTerminalBack) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  std::string desk = tmuxtest::BuiltProgram("pavdesk");
  if (desk.empty()) GTEST_SKIP() << "pavdesk is not built";
  Tmux tmux;
  tmux.StartShell(80, 25);
  tmux.TypeLine("env LANG=C.UTF-8 " + tmuxtest::Quote(desk) + " SHOW.SPT; " + Tmux::ReportStatus());
  ASSERT_TRUE(tmux.Shows("Alt+F1=Quit", 10));
  ASSERT_TRUE(tmux.Shows("\u2502", 10)) << "the editor's frame after the title's wait";
  tmux.Keys("-l hello");
  ASSERT_TRUE(tmux.Shows("\u2502hello")) << tmux.Capture();
  tmux.Keys("F3");
  ASSERT_TRUE(tmux.Shows("New Script        Alt+N")) << tmux.Capture();
  tmux.Keys("Right");
  ASSERT_TRUE(tmux.Shows("SHOW Command   Alt+S")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("New Script"), std::string::npos) << "the File menu closed";
  tmux.Keys("Escape");
  ASSERT_TRUE(tmuxtest::WaitUntil([&] { return tmux.Capture().find("SHOW Command") == std::string::npos; }))
      << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("\u2502hello"), std::string::npos);
  tmux.Keys("M-F1");
  ASSERT_TRUE(tmuxtest::WaitUntil([&] { return tmux.Status() >= 0; }, 5)) << tmux.Capture();
  EXPECT_EQ(tmux.Status(), 0);
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(tmux.Format("#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_button_flag}"), "000");
  EXPECT_EQ(tmux.Format("#{keypad_cursor_flag}#{keypad_flag}"), "00");
  EXPECT_FALSE(std::filesystem::exists(tmux.dir + "/SHOW.SPT")) << "quitting saves nothing";
}

}  // namespace
}  // namespace pav
