// SPDX-License-Identifier: MIT
// Whole shows: the input is a script, optionally followed by a NUL byte and
// an input feed.  The script is checked as pavply --check checks it, then
// played headless from a file, without the title panel and without
// starting programs, with a small time limit; the show's directory also
// holds a few screens and a library that its LOAD, OPEN and SHOW lines may
// name: A.SCR (a whole screen), SHORT.SCR (cut short), LONG.SCR (a 50-row
// capture), EMPTY.SCR, and LIB.LBR with the entries TITLE and BOX.
#include <string>
#include <vector>

#include "formats/library_file.h"
#include "formats/screen_file.h"
#include "fuzz/fuzz_support.h"
#include "player/check.h"
#include "player/player.h"

using namespace pav;

namespace {

constexpr long kMaxTicks = 60;

std::vector<uint16_t> Pattern(uint8_t attr) {
  std::vector<uint16_t> cells(kScreenCells);
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = uint16_t(('A' + i % 26) | (attr << 8));
  return cells;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void WriteShowFiles() {
  std::vector<uint8_t> screen = EncodeScreenFile(Pattern(0x1E), 0xB800);
  fuzz::WriteFile("A.SCR", Text(screen));
  fuzz::WriteFile("SHORT.SCR", Text(screen).substr(0, 333));
  std::string tall = Text(screen);
  tall[5] = char(8000 & 0xFF);
  tall[6] = char(8000 >> 8);
  fuzz::WriteFile("LONG.SCR", tall + Text(screen).substr(7));
  fuzz::WriteFile("EMPTY.SCR", "");

  std::vector<uint16_t> cells = Pattern(0x4F);
  Library lib;
  lib.entries.push_back({"TITLE", {1, 1, 25, 80}, 25, PackWindow(cells, {1, 1, 25, 80})});
  lib.entries.push_back({"BOX", {5, 20, 10, 60}, 25, PackWindow(cells, {5, 20, 10, 60})});
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeLibrary(lib, bytes, error)) std::abort();
  fuzz::WriteFile("LIB.LBR", Text(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    WriteShowFiles();
    return true;
  }();
  (void)ready;
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string script = input.substr(0, nul);
  fuzz::WriteFile("SHOW.SPT", script);

  HeadlessConfig config = fuzz::ShowConfig(kMaxTicks);
  if (nul != std::string::npos) config.feed = fuzz::DisarmSnaps(input.substr(nul + 1));
  PlayerOptions options;
  options.showTitle = false;
  options.allowRun = false;
  RunHeadless(config, [&](Machine& m) {
    CheckScript(m, "SHOW.SPT");
    return PlayShow(m, "SHOW.SPT", options);
  });
  return 0;
}
