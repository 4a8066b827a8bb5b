// SPDX-License-Identifier: MIT
// The demo show as the build makes it: played headless with its recording
// feed, it runs to its end by itself, brings in every effect, and its
// recording ends on the screen the show left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "frontends/launch.h"
#include "host/posix/posix_files.h"
#include "player/player.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

TEST(DemoShow, PlaysToItsEndFromTheRecordingFeedWithEveryEffect) {
  fs::path folder = fs::path(PAV_BINARY_DIR) / "examples" / "demo";
  if (!fs::exists(folder / "PAVOLINA.SPT")) GTEST_SKIP() << "the demo is not built";
  fs::path out = fs::path(::testing::TempDir()) / ("pavdemo_" + std::to_string(::getpid()));
  fs::create_directories(out);
  PosixFileSystem files(folder.string());
  CommonOptions o;
  o.display = "headless";
  o.keysFile = "RECORD.KEYS";
  o.trace = (out / "trace.txt").string();
  o.record = (out / "demo.cast").string();
  MachineSetup setup;
  setup.programPath = "pavply";
  setup.files = &files;
  int status = RunProgram(o, setup, [](Machine& m) { return PlayShow(m, "PAVOLINA.SPT", PlayerOptions{}); });
  EXPECT_EQ(status, 0);  // STOP after the closing crawl: every answer came where it was wanted

  std::ifstream trace(out / "trace.txt");
  std::set<int> effects;
  for (std::string line; std::getline(trace, line);) {
    if (line.rfind("effect ", 0) == 0) effects.insert(std::stoi(line.substr(7)));
  }
  for (int n = 1; n <= 29; ++n) EXPECT_TRUE(effects.count(n)) << "effect " << n;

  std::ifstream cast(out / "demo.cast");
  std::string header, line, last;
  std::getline(cast, header);
  int events = 0;
  while (std::getline(cast, line)) last = line, ++events;
  EXPECT_EQ(header.rfind("{\"version\": 2, \"width\": 80, \"height\": 25", 0), 0u) << header;
  EXPECT_GT(events, 1000);
  EXPECT_GT(std::stod(last.substr(1)), 120.0);  // seconds of show: the pauses were kept
  fs::remove_all(out);
}

}  // namespace
}  // namespace pav
