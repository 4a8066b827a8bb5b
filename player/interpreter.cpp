// SPDX-License-Identifier: MIT
// The line loop.  Before each line one waiting key is taken (Escape stops
// the show); the line is read, upper-cased outside quotes, recorded when it
// is a label, and otherwise compared with the keyword table entry by entry:
// the first keyword the line starts with is performed.  Matching is by
// prefix only, so anything may follow a keyword's letters.
#include "player/interpreter.h"

#include "player/commands.h"
#include "player/keyword_table.h"

namespace pav {

namespace {

bool StartsWith(std::string_view line, std::string_view keyword) {
  return line.compare(0, keyword.size(), keyword) == 0;
}

}  // namespace

std::span<const KeywordEntry> KeywordTable() { return kKeywordTable; }

const KeywordEntry* FirstKeywordOf(std::string_view line) {
  for (const KeywordEntry& entry : kKeywordTable) {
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
  for (const KeywordEntry& entry : kKeywordTable) {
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
    if (s.options.labelChanged && !s.lastLabel.empty() && s.lastLabel != s.labelTold) {
      s.options.labelChanged(s.labelTold = s.lastLabel);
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
