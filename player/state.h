// SPDX-License-Identifier: MIT
// The player's records: the interpreter state, the screen store and the
// library state.  One instance of each lives for the whole run; the script
// reader inside the interpreter state is the only open file between lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "player/label_index.h"
#include "player/script.h"

namespace pav {

inline constexpr int kStoreCells = 8001;  // four slots of 2000 and one spare

struct ScreenStore {
  std::vector<uint16_t> cells = std::vector<uint16_t>(kStoreCells, 0);
  int16_t currentSlot = 0;   // 0, 2000, 4000 or 6000
  int16_t previousSlot = 0;
  int16_t effectNumber = 0;
};

struct LibraryState {
  int16_t open = 0;
  std::vector<uint16_t> index;  // the words W of the file after its header
  std::string fileName;         // as OPEN found it
  std::string lastName;         // trimmed, upper-cased
  int16_t lastEffect = 0;
};

struct BigFontSettings {
  int16_t row = 1, column = 1, width = 1, character = 220, colour = -1;
};

// Options of the player that are not part of the script language.
struct PlayerOptions {
  bool showTitle = true;
  bool allowRun = true;
  // The host follows the show's files: an edit restarts the show from the
  // last label passed, and the end of the show waits for the next edit.
  bool watch = false;
  // The show begins after this label (":NAME", any case) instead of at its
  // top; a label that is not there leaves it at the top.
  std::string startLabel{};
  // A show that ends by itself (its end or END) starts again from its top.
  bool loop = false;
  // Told the label the show stands after whenever that changes: passed,
  // jumped to or navigated to.
  std::function<void(const std::string&)> labelChanged{};
  // Told true when the show begins to wait in a menu of choices (INPUT)
  // and false when the choice is made.
  std::function<void(bool)> menuWaits{};
};

enum class ShowEnd { None, ByItself, ByViewer };

struct InterpreterState {
  std::string scriptName = "PAVOLINA.SPT";
  std::string scriptGiven;  // as the command line gave it, for messages
  std::string line;
  std::string lastLabel, previousLabel;
  std::string labelTold;  // the last label given to options.labelChanged
  int16_t returnEnabled = 0;
  int16_t mouseEnabled = 0;
  int16_t scriptFg = 0, scriptBg = 0;
  int16_t textRow = 0, textColumn = 0;
  int16_t frameStyle = 0;
  BigFontSettings big;
  int16_t crawlPosition = 0;
  LibraryState library;
  ScreenStore store;
  uint32_t calibration = 0;
  int16_t monochromeMode = 0;
  PlayerOptions options;
  ScriptReader script;
  // The script file as it was just before the reader opened it: while the
  // name still stands for that file, unchanged, a jump keeps the reader.
  FileFacts scriptOpened;
  LabelIndex labels;  // of the script's label lines, for the jumps
  bool restartRequested = false;  // set by LOOP, acted on by the line loop
  // How the show ended: by itself (STOP, its last line, an error stop) or
  // by Escape; a run ended by the host (Ctrl+C, a signal, the window
  // closed, the feed or the time limit) leaves it None.
  ShowEnd ended = ShowEnd::None;
};

// Everything a command works on.
struct Player {
  Console con;
  InterpreterState state;
};

}  // namespace pav
