// SPDX-License-Identifier: MIT
// The line loop and its keyword table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "player/state.h"

namespace pav {

// What a command's line names outside the script.
enum class NamedKind { None, ScreenFile, Library, Command };

struct ScriptCheck;

// One script command: its keyword, when it applies, what it does, and
// whether the comparison goes on with the later entries after it (INPUT,
// WAIT and OPEN may leave another script line in the line variable, which
// the rest of the table then performs); and what the script checker looks
// for in its line.  A command that opens a file or runs a program says so,
// and takes the name from its line by `named` (false when the line names
// nothing), the same function it performs with.
//
// Its surface is here too: where its argument is read (the command, the
// checker and the authoring program's menus take it from here) and the
// text the authoring program writes for it.
struct KeywordEntry {
  std::string_view keyword;
  bool (*applies)(const Player&) = nullptr;  // null: always
  void (*perform)(Player&) = nullptr;
  bool goesOn = false;
  void (*check)(ScriptCheck&) = nullptr;  // null: nothing beyond the keyword itself
  NamedKind names = NamedKind::None;
  bool (*named)(const std::string& line, std::string& name) = nullptr;
  // The column its argument is read from, counted from 1 at the line's
  // start (its first column for two-column numbers, the text's first for a
  // quoted text); 0 for none read at a fixed column.
  int column = 0;
  // A comma list: how many numbers it takes.
  int numbers = 0;
  // What the authoring program writes for it: the keyword as its menu
  // shows it, with the opening quote or colon of its argument.
  std::string_view written = {};
};

// The keyword table (player/keyword_table.h), in the order the line is
// compared with it.
std::span<const KeywordEntry> KeywordTable();
// The first entry whose keyword the line starts with, whatever its
// condition; null for a line that is no command.
const KeywordEntry* FirstKeywordOf(std::string_view line);

// Letters a-z outside double quotes become capitals.
void UpperCaseOutsideQuotes(std::string& line);
// Performs the line variable by the keyword table (a line that matches
// nothing is ignored).
void PerformLine(Player& p);
// Reads and performs lines until LOOP asks for a restart; the end of the
// script and Escape stop the show.
void RunLineLoop(Player& p);

}  // namespace pav
