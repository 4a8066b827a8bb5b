// SPDX-License-Identifier: MIT
// Live reload in the window, on a virtual X display: a save made while the
// window's loop sleeps for input wakes it (the file watch is one of the
// loop's reasons to wake up) and asks for a restart; a script that is gone
// is named in the window's title until it is back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "frontends/watch.h"
#include "frontends/window/window.h"
#include "frontends/window/xvfb_testing.h"
#include "host/posix/posix_files.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

class WindowWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::OnPath("Xvfb") || !testing::OnPath("xdotool") || !testing::StartXvfb(x_, 1024, 768)) {
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    setenv("DISPLAY", x_.name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string pattern = (fs::temp_directory_path() / "pavwatchwin-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    Write("AT 1,1\r\nPRINT \"one\"\r\nWAIT\r\n");
    ResetMachine(m_, AdapterKind::Vga);
    SetTimeOfDay(m_, 8 * 3600);
    m_.cursorStart = 0x20;  // no blinking cursor to wake the loop
  }
  void TearDown() override {
    m_.host = nullptr;
    host_.reset();
    testing::StopXvfb(x_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  void Write(const std::string& text) { std::ofstream(dir_ + "SHOW.SPT", std::ios::binary) << text; }
  // Waits for input until the deadline; true when the wait asked for a
  // restart, with the seconds it took.
  bool WaitForInput(double seconds, double& took) {
    WaitRequest w;
    w.forInput = true;
    w.hasDeadline = true;
    w.deadline = m_.cycles + uint64_t(seconds * double(kPitHz));
    auto from = std::chrono::steady_clock::now();
    bool restart = false;
    try {
      HostWait(m_, w);
    } catch (const FilesChanged&) {
      restart = true;
    }
    took = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    return restart;
  }
  // Does the change after a third of a second, while the loop sleeps.
  static std::thread Later(std::function<void()> change) {
    return std::thread([change] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      change();
    });
  }

  testing::XDisplay x_;
  std::string dir_;
  Machine m_;
  std::unique_ptr<Host> host_;
};

TEST_F(WindowWatch, ASaveWakesTheWindowAndAScriptThatIsGoneIsNamedInTheTitle) {
  PosixFileSystem disk(dir_);
  ShowReload reload(disk, "SHOW.SPT");
  ASSERT_TRUE(reload.Ok()) << reload.error();
  CommonOptions options;
  options.scale = 1;
  host_ = MakeWindowHost(options, nullptr);
  ASSERT_TRUE(host_);
  auto* loop = dynamic_cast<RealTimeHost*>(host_.get());
  ASSERT_NE(loop, nullptr);
  loop->Watch(reload);
  m_.host = host_.get();
  HostWaitUntil(m_, m_.cycles + kPitHz / 4);
  testing::WindowPlace place;
  ASSERT_TRUE(testing::FindWindow(x_, "Pavolin", place));

  double took = 0;
  std::thread save = Later([this] { Write("AT 1,1\r\nPRINT \"two\"\r\nWAIT\r\n"); });
  EXPECT_TRUE(WaitForInput(20, took));
  save.join();
  EXPECT_LT(took, 10) << "the save woke the window's wait";

  std::thread remove = Later([this] { fs::remove(dir_ + "SHOW.SPT"); });
  EXPECT_FALSE(WaitForInput(1.5, took));
  remove.join();
  // (The title is found by a regular expression: "." stands for the parentheses.)
  const std::string title = "Pavolin - SHOW.SPT cannot be read .No such file or directory.; the show goes on as it was";
  EXPECT_TRUE(testing::FindWindow(x_, title, place));

  std::thread back = Later([this] { Write("AT 1,1\r\nPRINT \"three\"\r\nWAIT\r\n"); });
  EXPECT_TRUE(WaitForInput(20, took));
  back.join();
  HostWaitUntil(m_, m_.cycles + kPitHz / 10);
  EXPECT_TRUE(testing::FindWindow(x_, "Pavolin", place));
}

}  // namespace
}  // namespace pav
