// SPDX-License-Identifier: MIT
// Scenario tests of the player: a show directory with its files, a script
// and an input feed go in; the exit status, the time taken and the screen
// the run left come out.  The show directory lives in memory; a test whose
// show runs programs or writes snap: files by relative names takes one on
// the disk (a fresh temporary directory).  Neither changes the process's
// current directory: the player's files are the show directory's.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/screen_file.h"
#include "frontends/builder.h"
#include "host/posix/posix_files.h"
#include "machine/memory_files.h"
#include "player/player.h"

namespace pav::scenario {

class ShowDir {
 public:
  enum Where { InMemory, OnDisk };
  explicit ShowDir(Where where = InMemory) {
    if (where == InMemory) {
      memory_ = std::make_unique<MemoryFileSystem>("/SHOW");
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "pavply-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    disk_ = std::make_unique<PosixFileSystem>(path_);
  }
  ~ShowDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ShowDir(const ShowDir&) = delete;
  ShowDir& operator=(const ShowDir&) = delete;

  void Write(const std::string& name, std::string_view bytes) const {
    if (memory_) {
      memory_->Write(name, bytes);
    } else {
      std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
    }
  }
  void WriteScreen(const std::string& name, const std::vector<uint16_t>& cells) const {
    std::vector<uint8_t> bytes = EncodeScreenFile(cells, 0xB800);
    Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  bool Exists(const std::string& name) const {
    return memory_ ? memory_->Exists(name) : std::filesystem::exists(path_ + "/" + name);
  }
  // The bytes of a file of the show ("" when there is none).
  std::string Read(const std::string& name) const {
    if (memory_) return memory_->Read(name).value_or("");
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The directory on the disk; "" for a show in memory.
  const std::string& path() const { return path_; }
  FileSystem* files() const {
    return memory_ ? static_cast<FileSystem*>(memory_.get()) : disk_.get();
  }
  MemoryFileSystem* memory() const { return memory_.get(); }

 private:
  std::string path_;
  std::unique_ptr<MemoryFileSystem> memory_;
  std::unique_ptr<PosixFileSystem> disk_;
};

// Script lines joined with CR LF, each line ended.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) (text += l) += "\r\n";
  return text;
}

// A screen of one character in one attribute, with text written on row 1.
inline std::vector<uint16_t> Screen(uint8_t ch, uint8_t attr, std::string_view row1 = "") {
  std::vector<uint16_t> cells(kScreenCells, uint16_t(ch | (attr << 8)));
  for (size_t i = 0; i < row1.size() && i < 80; ++i) cells[i] = uint16_t(uint8_t(row1[i]) | (attr << 8));
  return cells;
}

struct Show {
  std::string script;  // written as SHOW.SPT
  std::string feed;
  PlayerOptions options{false, true};
  AdapterKind adapter = AdapterKind::Vga;
  bool mouse = true;
  std::string clock = "08:00:00";
  std::string commandLine = "SHOW.SPT";
};

struct Played {
  HeadlessRun run;
  int status() const { return run.status; }
  const Machine& machine() const { return *run.machine; }
  uint16_t Cell(int row, int col) const {
    return DisplayedCells(*run.machine)[size_t(80 * (row - 1) + (col - 1))];
  }
  uint8_t Char(int row, int col) const { return uint8_t(Cell(row, col) & 0xFF); }
  uint8_t Attr(int row, int col) const { return uint8_t(Cell(row, col) >> 8); }
  // The row's 80 characters, NUL shown as a blank.
  std::string Row(int row) const {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += Char(row, c) ? char(Char(row, c)) : ' ';
    return text;
  }
  // The row without its trailing blanks.
  std::string Text(int row) const {
    std::string text = Row(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  double Ticks() const { return TicksSinceStart(*run.machine); }
  bool CursorVisible() const { return (run.machine->cursorStart & 0x20) == 0; }
};

// Plays the show of the show directory, headless.
inline Played Play(const ShowDir& dir, const Show& show) {
  dir.Write("SHOW.SPT", show.script);
  HeadlessConfig config;
  config.files = dir.files();
  config.feed = show.feed;
  config.adapter = show.adapter;
  config.mouse = show.mouse;
  config.clock = show.clock;
  Played played;
  played.run = RunHeadless(config, [&](Machine& m) { return PlayShow(m, show.commandLine, show.options); });
  return played;
}

}  // namespace pav::scenario
