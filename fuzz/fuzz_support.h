// Shared pieces of the fuzz targets.  Every target works in one private
// temporary directory per process (made and entered on first use, because
// the player finds its files relative to the current directory) and runs
// the code under test headless on the virtual clock, unpaced, with a small
// time limit so that a show's own endless waits end quickly.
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
#include "frontends/headless/headless.h"
#include "player/state.h"

namespace pav::fuzz {

// The process's own directory, removed when the process exits normally.
inline std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

// Makes and enters the process's own directory; later calls do nothing.
inline void EnterScratchDir() {
  static const bool entered = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pavfuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
    ScratchDir() = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return true;
  }();
  (void)entered;
}

inline void WriteFile(const std::string& name, std::string_view bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The player as start-up leaves it, without the title panel.
inline void StartPlayer(Player& p, Machine& m) {
  p.con = MakeConsole(m);
  DetectAdapter(p.con);
  p.state.calibration = 44000;
  p.state.monochromeMode = MonochromeTest(p.con) ? 3 : 0;
  p.state.options.allowRun = false;
  m.dos.allowRun = false;
  SetTextColors(p.con, 7, 0);
  ClearScreen(p.con);
}

// Runs body on a started player, headless; the run's exit status.
inline int RunOnPlayer(AdapterKind adapter, long maxTicks,
                       const std::function<void(Player&)>& body) {
  HeadlessConfig config;
  config.adapter = adapter;
  config.maxTicks = maxTicks;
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
