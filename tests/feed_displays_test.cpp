// SPDX-License-Identifier: MIT
// The input feed plays a show the same in every display: the demo's own
// recording feed, played to its end headless, in a terminal (tmux) and in
// a window (Xvfb), ends each time with the show's own end (status 0) and
// the same last screen, the snap: it takes during the closing crawl.
//
// The feed is timed on the show's clock, and the real displays take it in
// real time: the test lasts as long as the demo plays, over three minutes.
// On the way it crosses every effect, the RUN of a tune player and the
// waits that flush the keyboard, where a token that came early was lost.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "frontends/terminal/tmux_harness.h"
#include "frontends/window/xvfb_testing.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using shelltest::BuiltProgram;
using shelltest::Quote;

constexpr double kDemoSeconds = 270;  // it plays for about 200

// The demo played with its feed from `dir` (where its snap: lands), ended
// if it has not ended by itself in time: the command line.
std::string DemoCommand(const fs::path& dir, const std::string& options, const std::string& env = "") {
  fs::path demo = BuiltProgram("examples") / "demo";
  return "cd " + Quote(dir.string()) + " && " + env + " timeout --foreground " + std::to_string(int(kDemoSeconds)) + " " +
         Quote(BuiltProgram("pavply").string()) + " " + options +
         " --keys-file=" + Quote((demo / "RECORD.KEYS").string()) + " " + Quote((demo / "PAVOLINA.SPT").string());
}

std::string ReadAll(const fs::path& path) { return tmuxtest::ReadFile(path.string()); }

// The characters of a screen file's rows, for a failure's message.
std::string ShownText(const std::string& screen) {
  std::string text;
  for (size_t i = 7; i + 1 < screen.size(); i += 2) {
    unsigned char ch = uint8_t(screen[i]);
    text += ch >= 32 && ch < 127 ? char(ch) : ' ';
    if ((i - 7) / 2 % 80 == 79) text += '\n';
  }
  return text;
}

TEST(FeedInEveryDisplay, TheDemoPlaysToTheSameEnd) {
  if (!fs::exists(BuiltProgram("examples") / "demo" / "PAVOLINA.SPT")) GTEST_SKIP() << "the demo is not built";
  if (!tmuxtest::HaveTmux() || !testing::OnPath("Xvfb")) GTEST_SKIP() << "tmux or Xvfb is not installed";
  shelltest::ScratchDir headless("pavfeedh"), window("pavfeedw");
  testing::XDisplay x;
  ASSERT_TRUE(testing::StartXvfb(x, 1024, 768));
  // The window and the terminal play at once, in real time.
  auto windowRun = std::async(std::launch::async, [&] {
    return shelltest::RunShell(DemoCommand(window.path, "--display=window",
                                           "DISPLAY=" + x.name + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy") +
                               " 2>&1");
  });
  tmuxtest::Tmux terminal;
  terminal.Run("-f " + Quote(terminal.dir + "/tmux.conf") + " new-session -d -s show -x 80 -y 25 " +
               Quote(DemoCommand(terminal.dir, "--display=terminal", "LANG=C.UTF-8 SDL_AUDIODRIVER=dummy") + "; " +
                     tmuxtest::Tmux::ReportStatus() + "; sleep 600"));
  shelltest::Output played = shelltest::RunShell(DemoCommand(headless.path, "--display=headless") + " 2>&1");
  EXPECT_EQ(played.status, 0) << played.text;
  const std::string last = ReadAll(headless.path / "demo-end.scr");
  ASSERT_EQ(last.size(), 4007u) << "the headless run's last screen";

  EXPECT_EQ(terminal.WaitForStatus(kDemoSeconds), 0) << terminal.Capture();
  std::string shown = ReadAll(fs::path(terminal.dir) / "demo-end.scr");
  EXPECT_TRUE(shown == last) << "the terminal's last screen:\n" << ShownText(shown) << "headless:\n" << ShownText(last);
  shelltest::Output windowEnd = windowRun.get();
  EXPECT_EQ(windowEnd.status, 0) << windowEnd.text;
  shown = ReadAll(window.path / "demo-end.scr");
  EXPECT_TRUE(shown == last) << "the window's last screen:\n" << ShownText(shown) << "headless:\n" << ShownText(last);
  testing::StopXvfb(x);
}

}  // namespace
}  // namespace pav
