// SPDX-License-Identifier: MIT
// Recording the demo show headless on the virtual clock, the way
//   pavply --display=headless --keys-file=RECORD.KEYS --record=FILE PAVOLINA.SPT
// does it, to an asciicast, an animated GIF, PNG frames and the two videos.
// The counters give the show's own playing time and how many times faster
// than that the recording was made (the goals: 100 times for an
// asciicast, 20 for a GIF, 100 for MP4, 30 for WebM).
//
// The show is the one the build makes in examples/demo beside this program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/launch.h"
#include "host/posix/posix_files.h"
#include "player/player.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

fs::path DemoFolder() { return fs::read_symlink("/proc/self/exe").parent_path() / "examples" / "demo"; }

// The seconds of show in a recorded asciicast: the time of its last event.
double CastSeconds(const fs::path& cast) {
  std::ifstream in(cast);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last.size() > 1 ? std::stod(last.substr(1)) : 0;
}

// Plays the demo once, recording to target; stderr (the progress line) is
// silenced meanwhile.  The exit status.
int RecordDemo(const fs::path& folder, const std::string& target) {
  PosixFileSystem files(folder.string());
  MachineSetup setup;
  setup.programPath = "pavply";
  setup.files = &files;
  CommonOptions o;
  o.display = "headless";
  o.keysFile = "RECORD.KEYS";
  o.record = target;
  int saved = dup(2), null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  int status = RunProgram(o, setup, [](Machine& m) { return PlayShow(m, "PAVOLINA.SPT", PlayerOptions{}); });
  dup2(saved, 2);
  close(null);
  close(saved);
  return status;
}

void BM_RecordDemo(benchmark::State& state, const std::string& name) {
  fs::path folder = DemoFolder();
  if (!fs::exists(folder / "PAVOLINA.SPT")) {
    state.SkipWithError("the demo show is not built");
    return;
  }
  fs::path out = fs::temp_directory_path() / ("pav_record_bench_" + name);
  fs::path cast = fs::temp_directory_path() / "pav_record_bench_length.cast";
  RecordDemo(folder, cast.string());
  double show = CastSeconds(cast);
  double wall = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    int status = RecordDemo(folder, out.string());
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (status != 0) state.SkipWithError("the demo did not end normally");
  }
  state.counters["show_s"] = show;
  state.counters["times_faster"] = wall > 0 ? show * double(state.iterations()) / wall : 0;
  fs::remove_all(out);
  fs::remove(cast);
}

BENCHMARK_CAPTURE(BM_RecordDemo, Asciicast, std::string("demo.cast"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecordDemo, Gif, std::string("demo.gif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecordDemo, Mp4, std::string("demo.mp4"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RecordDemo, WebM, std::string("demo.webm"))->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RecordDemo, PngFrames, std::string("frames/"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace pav
