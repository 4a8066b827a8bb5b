// SPDX-License-Identifier: MIT
// The line loop.  Before each line one waiting key is taken (Escape stops
// the show); the line is read, upper-cased outside quotes, recorded when it
// is a label, and otherwise compared with the keyword table entry by entry:
// the first keyword the line starts with is performed.  Matching is by
// prefix only, so anything may follow a keyword's letters.
#include "player/interpreter.h"

#include "player/check.h"
#include "player/commands.h"

namespace pav {

namespace {

bool LibraryOpen(const Player& p) { return p.state.library.open != 0; }
bool ReturnEnabled(const Player& p) { return p.state.returnEnabled == 1; }

constexpr KeywordEntry kKeywords[] = {
    {"INPUT", nullptr, CommandInput, true, CheckInput},
    {"WAIT", nullptr, CommandWait, true, nullptr},
    {"OPEN", nullptr, CommandOpen, true, CheckOpen, NamedKind::Library, LibraryFileName},
    {"LOAD", nullptr, CommandLoad, false, CheckLoad, NamedKind::ScreenFile, LoadFileName},
    {"SHOW", LibraryOpen, CommandShow, false, CheckShow},
    {"BOX", nullptr, CommandBox, false, CheckBox},
    {"MOUSE ON", nullptr, CommandMouseOn, false, nullptr},
    {"MOUSE OFF", nullptr, CommandMouseOff, false, nullptr},
    {"LOOP", nullptr, CommandLoop, false, nullptr},
    {"COLOR", nullptr, CommandColor, false, CheckColor},
    {"AT", nullptr, CommandAt, false, CheckAt},
    {"CLS", nullptr, CommandCls, false, nullptr},
    {"BAT", nullptr, CommandBat, false, CheckBat},
    {"BCHR", nullptr, CommandBchr, false, nullptr},
    {"SOUND", nullptr, CommandSound, false, nullptr},
    {"BWID", nullptr, CommandBwid, false, nullptr},
    {"BCOL", nullptr, CommandBcol, false, nullptr},
    {"BPRNT", nullptr, CommandBprnt, false, CheckBprnt},
    {"PRINT", nullptr, CommandPrint, false, CheckPrint},
    {"PAUSE", nullptr, CommandPause, false, nullptr},
    {"DELAY", nullptr, CommandDelay, false, CheckDelay},
    {"SHAKE", nullptr, CommandShake, false, CheckShake},
    {"CLR", nullptr, CommandClr, false, CheckClr},
    {"RETURN", ReturnEnabled, CommandReturn, false, CheckReturn},
    {"PAINT", nullptr, CommandPaint, false, CheckPaint},
    {"STOP", nullptr, CommandStop, false, nullptr},
    {"BORDER", nullptr, CommandBorder, false, CheckBorder},
    {"RUN", nullptr, CommandRun, false, CheckRun, NamedKind::Command, RunCommandText},
    {"CRAWL", nullptr, CommandCrawl, false, CheckCrawl},
    {"TYPE", nullptr, CommandType, false, CheckType},
};

bool StartsWith(std::string_view line, std::string_view keyword) {
  return line.compare(0, keyword.size(), keyword) == 0;
}

}  // namespace

std::span<const KeywordEntry> KeywordTable() { return kKeywords; }

const KeywordEntry* FirstKeywordOf(std::string_view line) {
  for (const KeywordEntry& entry : kKeywords) {
    if (StartsWith(line, entry.keyword)) return &entry;
  }
  return nullptr;
}

void UpperCaseOutsideQuotes(std::string& line) {
  bool quoted = false;
  for (char& c : line) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
}

void PerformLine(Player& p) {
  for (const KeywordEntry& entry : kKeywords) {
    if (!StartsWith(p.state.line, entry.keyword)) continue;
    if (entry.applies && !entry.applies(p)) continue;
    entry.perform(p);
    if (!entry.goesOn || p.state.restartRequested) return;
  }
}

void RunLineLoop(Player& p) {
  InterpreterState& s = p.state;
  Machine& m = *p.con.m;
  while (!s.restartRequested) {
    if (ScriptAtEnd(m, s.script)) StopShow(p);
    std::string key = ReadKey(p.con);
    if (IsEscape(key)) EscapeStop(p);
    if (!ReadShowLine(p, s.line)) StopShow(p);
    UpperCaseOutsideQuotes(s.line);
    if (IsLabelLine(s.line)) {
      NoteLabelPassed(s, s.line);
      continue;
    }
    PerformLine(p);
  }
  s.restartRequested = false;
}

// Closes every open file; the show plays again from its first line.
void CommandLoop(Player& p) {
  CloseScript(*p.con.m, p.state.script);
  DosCloseAll(p.con.m->dos);
  p.state.restartRequested = true;
}

}  // namespace pav
