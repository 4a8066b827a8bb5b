// SPDX-License-Identifier: MIT
// The keyword table: every script command's keyword, when it applies, what
// it performs and checks, and its surface, where its argument is read and
// what the authoring program writes for it.  The line loop, the script
// checker, the authoring program's menus and the editor files of editors/
// take a command from here; ColumnOf and NumbersOf name a command's
// argument at compile time.
#pragma once

#include <span>
#include <string_view>

#include "player/check.h"
#include "player/commands.h"
#include "player/interpreter.h"

namespace pav {

namespace keywordtable {

inline bool LibraryOpen(const Player& p) { return p.state.library.open != 0; }
inline bool ReturnEnabled(const Player& p) { return p.state.returnEnabled == 1; }

}  // namespace keywordtable

// INPUT, WAIT and OPEN go on with the later entries; CLR reads its effect
// from column 4, so that CLR5 and CLR 5 alike name effect 5; RUN's command
// text keeps the blank before it.
inline constexpr KeywordEntry kKeywordTable[] = {
    {.keyword = "INPUT", .perform = CommandInput, .goesOn = true, .check = CheckInput, .written = "INPUT"},
    {.keyword = "WAIT", .perform = CommandWait, .goesOn = true, .written = "Wait"},
    {.keyword = "OPEN", .perform = CommandOpen, .goesOn = true, .check = CheckOpen, .names = NamedKind::Library,
     .named = LibraryFileName, .column = 6, .written = "OPEN"},
    {.keyword = "LOAD", .perform = CommandLoad, .check = CheckLoad, .names = NamedKind::ScreenFile,
     .named = LoadFileName, .column = 6, .written = "LOAD"},
    {.keyword = "SHOW", .applies = keywordtable::LibraryOpen, .perform = CommandShow, .check = CheckShow,
     .column = 6, .written = "SHOW"},
    {.keyword = "BOX", .perform = CommandBox, .check = CheckBox, .numbers = 5, .written = "BOX"},
    {.keyword = "MOUSE ON", .perform = CommandMouseOn, .written = "Mouse On"},
    {.keyword = "MOUSE OFF", .perform = CommandMouseOff, .written = "Mouse Off"},
    {.keyword = "LOOP", .perform = CommandLoop, .written = "Loop"},
    // One attribute number from column 7, or a comma list of two.
    {.keyword = "COLOR", .perform = CommandColor, .check = CheckColor, .column = 7, .numbers = 2, .written = "COLOR"},
    {.keyword = "AT", .perform = CommandAt, .check = CheckAt, .numbers = 2, .written = "AT"},
    {.keyword = "CLS", .perform = CommandCls, .written = "CLS"},
    {.keyword = "BAT", .perform = CommandBat, .check = CheckBat, .numbers = 2, .written = "BAT"},
    {.keyword = "BCHR", .perform = CommandBchr, .column = 5, .written = "BCHR"},
    {.keyword = "SOUND", .perform = CommandSound, .column = 6, .written = "Sound"},
    {.keyword = "BWID", .perform = CommandBwid, .column = 5, .written = "BWID"},
    {.keyword = "BCOL", .perform = CommandBcol, .column = 5, .written = "BCOL"},
    {.keyword = "BPRNT", .perform = CommandBprnt, .check = CheckBprnt, .column = 8, .written = "BPRNT \""},
    {.keyword = "PRINT", .perform = CommandPrint, .check = CheckPrint, .column = 8, .written = "PRINT \""},
    {.keyword = "PAUSE", .perform = CommandPause, .written = "Pause"},
    {.keyword = "DELAY", .perform = CommandDelay, .check = CheckDelay, .column = 7, .written = "Delay"},
    {.keyword = "SHAKE", .perform = CommandShake, .check = CheckShake, .column = 7, .written = "Shake"},
    {.keyword = "CLR", .perform = CommandClr, .check = CheckClr, .column = 4, .written = "CLR"},
    {.keyword = "RETURN", .applies = keywordtable::ReturnEnabled, .perform = CommandReturn, .check = CheckReturn,
     .written = "RETURN :"},
    {.keyword = "PAINT", .perform = CommandPaint, .check = CheckPaint, .numbers = 4, .written = "PAINT"},
    {.keyword = "STOP", .perform = CommandStop, .written = "Stop"},
    {.keyword = "BORDER", .perform = CommandBorder, .check = CheckBorder, .column = 8, .written = "BORDER"},
    {.keyword = "RUN", .perform = CommandRun, .check = CheckRun, .names = NamedKind::Command,
     .named = RunCommandText, .column = 4, .written = "Run"},
    {.keyword = "CRAWL", .perform = CommandCrawl, .check = CheckCrawl, .column = 8, .written = "CRAWL \""},
    {.keyword = "TYPE", .perform = CommandType, .check = CheckType, .column = 7, .written = "TYPE \""},
};

// The entry of a keyword, found while compiling: a name that is no
// keyword of the table does not compile.
consteval const KeywordEntry& KeywordNamed(std::string_view keyword) {
  for (const KeywordEntry& entry : kKeywordTable) {
    if (entry.keyword == keyword) return entry;
  }
  throw "no such keyword in the table";
}
consteval int ColumnOf(std::string_view keyword) { return KeywordNamed(keyword).column; }
consteval int NumbersOf(std::string_view keyword) { return KeywordNamed(keyword).numbers; }

// LOAD and SHOW lines are split into name and effect by one function.
static_assert(ColumnOf("LOAD") == ColumnOf("SHOW"));

}  // namespace pav
