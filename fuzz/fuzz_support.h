// SPDX-License-Identifier: MIT
// Shared pieces of the fuzz targets.  The targets that play shows keep the
// show's files in memory (one file system per process) and run the code
// under test headless on the virtual clock, unpaced, with a small time
// limit so that a show's own endless waits end quickly; the converter,
// which works on files of the disk, gets a private temporary directory.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "frontends/builder.h"
#include "machine/memory_files.h"
#include "player/state.h"

namespace pav::fuzz {

// The process's show files.
inline MemoryFileSystem& ShowFiles() {
  static MemoryFileSystem files("/SHOW");
  return files;
}

inline void WriteFile(const std::string& name, std::string_view bytes) { ShowFiles().Write(name, bytes); }

// A path in the process's own directory on the disk (made on first use,
// removed when the process exits normally).
inline std::string ScratchPath(const std::string& name) {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pavfuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    static std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern;
  }();
  return dir + "/" + name;
}

// A headless run's configuration on the process's show files.
inline HeadlessConfig ShowConfig(long maxTicks) {
  HeadlessConfig config;
  config.maxTicks = maxTicks;
  config.files = &ShowFiles();
  return config;
}

// The player as start-up leaves it, without the title panel.
inline void StartPlayer(Player& p, Machine& m) {
  p.con = MakeConsole(m);
  DetectAdapter(p.con);
  p.state.calibration = 44000;
  p.state.monochromeMode = MonochromeTest(p.con) ? 3 : 0;
  p.state.options.allowRun = false;
  SetTextColors(p.con, 7, 0);
  ClearScreen(p.con);
}

// Runs body on a started player, headless; the run's exit status.
inline int RunOnPlayer(AdapterKind adapter, long maxTicks,
                       const std::function<void(Player&)>& body) {
  HeadlessConfig config = ShowConfig(maxTicks);
  config.adapter = adapter;
  HeadlessRun run = RunHeadless(config, [&](Machine& m) {
    Player p;
    StartPlayer(p, m);
    body(p);
    return 0;
  });
  return run.status;
}

// The input's text with every snap: token disarmed, so that a fuzzed feed
// types its characters instead of writing files.
inline std::string DisarmSnaps(std::string feed) {
  for (size_t at = feed.find("snap:"); at != std::string::npos; at = feed.find("snap:", at)) {
    feed[at + 3] = 'q';
  }
  return feed;
}

}  // namespace pav::fuzz
