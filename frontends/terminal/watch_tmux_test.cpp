// SPDX-License-Identifier: MIT
// Live reload end to end: pavply --watch in a real terminal (tmux), the
// script rewritten beside it as editors save.  A save is played from the
// last label passed; a file still being written is not played until it is
// closed; a script that is gone leaves the show as it was, with the reason
// on the terminal's last line, until it is back.  Skipped where tmux or
// the player is missing.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <gtest/gtest.h>

#include "frontends/terminal/tmux_harness.h"

namespace pav {
namespace {

using tmuxtest::Tmux;

std::string Crlf(const std::string& lines) {
  std::string out;
  for (char c : lines) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Every version prints its section's text in the same width, so that each
// covers the one before it.
std::string Show(const std::string& top, const std::string& two) {
  return Crlf("COLOR 15,1\nCLS\nAT 1,1\nPRINT \"" + top + "\"\nWAIT\n:TWO\nAT 2,1\nPRINT \"" + two +
              "\"\nWAIT\n");
}

bool StartsWith(const std::string& line, const std::string& text) { return line.rfind(text, 0) == 0; }

TEST(LiveReloadTmux, SavesArePlayedFromTheLabelAndHalfWrittenOnesAreNot) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  if (tmuxtest::PlayerPath().empty()) GTEST_SKIP() << "pavply is not built";
  Tmux tmux;
  const std::string script = tmux.dir + "/SHOW.SPT";
  tmuxtest::WriteFile(script, Show("first", "section two"));
  tmux.Start(80, 26, "--watch SHOW.SPT");
  tmux.Go();
  ASSERT_TRUE(tmux.Shows("first")) << tmux.Capture();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.Shows("section two")) << tmux.Capture();

  // Saved as a new file renamed over the old one: played from :TWO, so the
  // line above the label is not performed again.
  tmuxtest::WriteFile(tmux.dir + "/SHOW.new", Show("FIRST", "edited two "));
  std::rename((tmux.dir + "/SHOW.new").c_str(), script.c_str());
  ASSERT_TRUE(tmux.Shows("edited two")) << tmux.Capture();
  EXPECT_TRUE(StartsWith(tmux.Line(0), "first")) << tmux.Line(0);

  // Written in place in two steps: nothing is played while it is open.
  std::string next = Show("first", "half done  ");
  size_t half = next.find("half") + 2;
  int fd = open(script.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, next.data(), half), ssize_t(half));
  EXPECT_FALSE(tmuxtest::WaitUntil([&] { return !StartsWith(tmux.Line(1), "edited two"); }, 0.8))
      << tmux.Line(1);
  ASSERT_EQ(write(fd, next.data() + half, next.size() - half), ssize_t(next.size() - half));
  close(fd);
  ASSERT_TRUE(tmux.Shows("half done")) << tmux.Capture();

  // Gone: the show stays, the last line says why; back: played again.
  std::remove(script.c_str());
  ASSERT_TRUE(tmux.Shows("cannot be read")) << tmux.Capture();
  EXPECT_NE(tmux.Line(25).find("SHOW.SPT cannot be read (No such file or directory)"), std::string::npos)
      << tmux.Line(25);
  EXPECT_TRUE(StartsWith(tmux.Line(1), "half done")) << tmux.Line(1);
  tmuxtest::WriteFile(script, Show("first", "back again "));
  ASSERT_TRUE(tmux.Shows("back again")) << tmux.Capture();
  EXPECT_TRUE(tmuxtest::WaitUntil([&] { return tmux.Capture().find("cannot be read") == std::string::npos; }))
      << tmux.Capture();

  tmux.Keys("Escape");
  EXPECT_EQ(tmux.WaitForStatus(), 0);
}

// Following the files does not keep a run alive that is ended from
// outside: the terminal hung up ends it, in the show and after its end.
TEST(LiveReloadTmux, AHangupEndsTheRun) {
  if (!tmuxtest::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  if (tmuxtest::PlayerPath().empty()) GTEST_SKIP() << "pavply is not built";
  for (const char* last : {"WAIT", "STOP"}) {
    Tmux tmux;
    tmuxtest::WriteFile(tmux.dir + "/SHOW.SPT", Crlf(std::string("AT 1,1\nPRINT \"up\"\nPAUSE\n") + last + "\n"));
    tmux.Start(80, 26, "--watch SHOW.SPT");
    tmux.Go();
    ASSERT_TRUE(tmux.Shows("up")) << tmux.Capture();
    tmux.Keys("Space");
    int pid = 0;
    ASSERT_TRUE(tmuxtest::WaitUntil([&] { return (pid = tmux.PlayerPid()) > 0; })) << last;
    kill(pid, SIGHUP);
    EXPECT_EQ(tmux.WaitForStatus(), 128 + SIGHUP) << last;
  }
}

}  // namespace
}  // namespace pav
