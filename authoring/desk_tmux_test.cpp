// SPDX-License-Identifier: MIT
// The real pavdesk in a real terminal (tmux): start, type a line, open a
// menu and move sideways, Escape, Alt+F1, and the terminal is given back;
// a paste into the editor and into a prompt.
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
  // Bracketed paste is off again: a paste reaches the shell without markers.
  tmux.Run("set-buffer -b p " + tmuxtest::Quote("echo pasted-$((1+1))\n"));
  tmux.Run("paste-buffer -p -b p -t show");
  EXPECT_TRUE(tmux.Shows("pasted-2")) << tmux.Capture();
}

// tmux pastes with the brackets the program asked for; its line ends come
// as CR.  In the editor the pasted lines go in as typed text (its Ctrl-Y is
// no command); in the save prompt the line ends do not end the field.
TEST(DeskTmux, APasteIsTypedTextInTheEditorAndInAPrompt) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  std::string desk = tmuxtest::BuiltProgram("pavdesk");
  if (desk.empty()) GTEST_SKIP() << "pavdesk is not built";
  Tmux tmux;
  std::filesystem::create_directory(tmux.dir + "/subdir");
  tmux.StartShell(80, 25);
  tmux.TypeLine("env LANG=C.UTF-8 " + tmuxtest::Quote(desk) + " SHOW.SPT; " + Tmux::ReportStatus());
  ASSERT_TRUE(tmux.Shows("\u2502", 10)) << "the editor's frame after the title's wait";
  auto paste = [&](const std::string& text) {
    tmux.Run("set-buffer -b p " + tmuxtest::Quote(text));
    tmux.Run("paste-buffer -p -b p -t show");
  };
  paste("WAIT\nSTOP\x19\x1b" "f");
  ASSERT_TRUE(tmux.Shows("\u2502STOPf")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("\u2502WAIT"), std::string::npos) << tmux.Capture();
  tmux.Keys("M-f");
  ASSERT_TRUE(tmux.Shows("[Enter Save File Spec.]")) << tmux.Capture();
  tmux.Keys("M-c");
  paste("sub\ndir/NEW.SPT\n");
  ASSERT_TRUE(tmux.Shows("subdir/NEW.SPT")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("[Enter Save File Spec.]"), std::string::npos) << "the prompt is open";
  tmux.Keys("Enter");
  ASSERT_TRUE(tmuxtest::WaitUntil([&] { return std::filesystem::exists(tmux.dir + "/subdir/NEW.SPT"); }))
      << tmux.Capture();
  tmux.Keys("M-F1");
  ASSERT_TRUE(tmuxtest::WaitUntil([&] { return tmux.Status() >= 0; }, 5)) << tmux.Capture();
  EXPECT_EQ(tmuxtest::ReadFile(tmux.dir + "/subdir/NEW.SPT"), "WAIT\r\nSTOPf\r\n\r\n");
}

}  // namespace
}  // namespace pav
