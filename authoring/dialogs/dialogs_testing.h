// SPDX-License-Identifier: MIT
// Test support for the dialogs and the pieces of the programs that use
// them: a body run headless on a console with an input feed, the screen it
// left with the low beeps it sounded, and a scratch directory on the disk.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "frontends/headless/headless.h"
#include "player/scenario_harness.h"

namespace pav::desktest {

// A scratch directory under the system's temporary directory, removed at
// the end; files are named by absolute paths, so the current directory
// never changes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pavdesk-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) {
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
      std::filesystem::remove_all(path_, ignored);
    }
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The directory with a trailing '/'.
  const std::string& path() const { return path_; }
  std::string Write(const std::string& name, std::string_view bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path_ + name).parent_path());
    std::ofstream(path_ + name, std::ios::binary) << bytes;
    return path_ + name;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ + name); }

 private:
  std::string path_;
};

// The screen a run left, with the low beeps it sounded.
struct ScreenRun : scenario::Played {
  int beeps = 0;  // low beeps (sound 1) started
  using Played::Row;
  // Columns from..to of the row (NUL shown as a blank).
  std::string Row(int row, int from, int to) const { return Row(row).substr(size_t(from - 1), size_t(to - from + 1)); }
  int CursorRow() const { return (run.machine->cursorPos[0] >> 8) + 1; }
  int CursorCol() const { return (run.machine->cursorPos[0] & 0xFF) + 1; }
};

// The feed token that types the text in one burst, as a paste does.
inline std::string TypeText(const std::string& text) { return " \"" + text + "\" "; }

// Counts the low beeps (sound 1: 100 Hz) the run starts.
inline void CountBeeps(Machine& m, int& beeps) {
  m.speakerListeners.push_back([&beeps, last = uint16_t(0)](const Machine& mm) mutable {
    uint16_t now = SpeakerSounding(mm.speaker) ? mm.speaker.divisor : 0;
    if (now == 1190000 / 100 && last != now) ++beeps;
    last = now;
  });
}

struct ConsoleOptions {
  AdapterKind adapter = AdapterKind::Vga;
  bool mouse = true;
};

// Runs the body on a fresh console, headless, with the feed.
inline ScreenRun RunOnConsole(const std::string& feed, const std::function<void(Console&)>& body,
                              ConsoleOptions options = {}) {
  HeadlessConfig config;
  config.feed = feed;
  config.adapter = options.adapter;
  config.mouse = options.mouse;
  ScreenRun result;
  result.run = RunHeadless(config, [&](Machine& m) {
    CountBeeps(m, result.beeps);
    Console con = MakeConsole(m);
    body(con);
    return 0;
  });
  return result;
}

}  // namespace pav::desktest
