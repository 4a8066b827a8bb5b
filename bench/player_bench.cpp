// The cost of a jump: a 10,000-line script whose INPUT, driven by the
// input feed, jumps 1,000 times to a label near its end.  Every jump
// re-reads the script from its top, so the time per jump is the time to
// read some 10,000 lines.  Headless, virtual clock, pacing off.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/headless/headless.h"
#include "machine/posix_files.h"
#include "player/player.h"

namespace pav {
namespace {

constexpr int kScriptLines = 10000;
constexpr int kJumps = 1000;

// INPUT at the top and again after the label, both jumping to it: each
// jump lands after :TARGET and the next INPUT follows at once.
std::string JumpScript() {
  std::string s = "INPUT\r\nIF A :TARGET\r\n";
  for (int i = 0; i < kScriptLines - 6; ++i) s += "REM filler line " + std::to_string(i) + "\r\n";
  s += ":TARGET\r\nREM landing\r\nINPUT\r\nIF A :TARGET\r\n";
  return s;
}

void BM_InputJumpTenThousandLines(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "pavbench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::ofstream(dir + "/JUMPS.SPT", std::ios::binary) << JumpScript();
  PosixFileSystem files(dir);

  HeadlessConfig config;
  config.files = &files;
  config.maxTicks = 1L << 30;
  for (int i = 0; i < kJumps; ++i) config.feed += "a ";
  PlayerOptions options;
  options.showTitle = false;
  int status = 0;
  for (auto _ : state) {
    status = RunHeadless(config, [&](Machine& m) { return PlayShow(m, "JUMPS.SPT", options); }).status;
  }
  if (status != 3) state.SkipWithError("the show did not end waiting for the feed");
  // Seconds per jump (shown with its SI prefix, e.g. 230u).
  state.counters["per_jump"] = benchmark::Counter(
      kJumps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kJumps);

  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InputJumpTenThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pav
