// SPDX-License-Identifier: MIT
// The cost of a jump: a script of 10,000 or 1,000,000 lines whose INPUT,
// driven by the input feed, jumps to a label near its end, again and again.
// Headless, virtual clock, pacing off.
//
// The first jump of a run reads the script through to the label; the
// counter first_jump is its time.  per_jump is the time of each further
// jump: the show is played once with one jump and once with 1 + kJumps,
// and the difference is divided by kJumps, so that starting the player and
// the first jump are left out.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/headless/headless.h"
#include "host/posix/posix_files.h"
#include "player/player.h"

namespace pav {
namespace {

constexpr int kJumps = 1000;

// INPUT at the top and again after the label, both jumping to it: each
// jump lands after :TARGET and the next INPUT follows at once.  A label
// every hundred lines, as sections of a long show would have.
std::string JumpScript(int lines) {
  std::string s = "INPUT\r\nIF A :TARGET\r\n";
  for (int i = 0; i < lines - 6; ++i) {
    s += i % 100 == 0 ? ":SECTION " + std::to_string(i) + "\r\n" : "REM filler line " + std::to_string(i) + "\r\n";
  }
  s += ":TARGET\r\nREM landing\r\nINPUT\r\nIF A :TARGET\r\n";
  return s;
}

// Seconds to play the script with this many jumps; status 3 (the feed ran
// out at an INPUT) is the only right end.
double PlayJumps(FileSystem& files, int jumps, int& status) {
  HeadlessConfig config;
  config.files = &files;
  config.maxTicks = 1L << 30;
  for (int i = 0; i < jumps; ++i) config.feed += "a ";
  PlayerOptions options;
  options.showTitle = false;
  auto begin = std::chrono::steady_clock::now();
  status = RunHeadless(config, [&](Machine& m) { return PlayShow(m, "JUMPS.SPT", options); }).status;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_InputJump(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "pavbench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::ofstream(dir + "/JUMPS.SPT", std::ios::binary) << JumpScript(int(state.range(0)));
  PosixFileSystem files(dir);
  double one = 0, many = 0;
  int status = 3;
  for (auto _ : state) {
    int s1 = 0, s2 = 0;
    double t1 = PlayJumps(files, 1, s1), t2 = PlayJumps(files, 1 + kJumps, s2);
    if (s1 != 3 || s2 != 3) status = s1 != 3 ? s1 : s2;
    one += t1;
    many += t2;
    state.SetIterationTime(std::max(0.0, t2 - t1));
  }
  if (status != 3) state.SkipWithError("the show did not end waiting for the feed");
  double n = double(state.iterations());
  state.counters["first_jump"] = one / n;  // with the start of the player
  state.counters["per_jump"] = std::max(0.0, many - one) / n / kJumps;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InputJump)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pav
