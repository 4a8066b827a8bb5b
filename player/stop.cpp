// SPDX-License-Identifier: MIT
// Ending the show.  Every way out leaves the display in the same state:
// colour 7 on 0, border 0, the text cursor on; an error stop leaves its one
// message at the top left of the cleared screen, and says it again on
// stderr once the display is given back (a headless run, or a terminal
// whose screen is gone, shows nothing of it).  The run then ends through
// RunEnded, which carries the exit status up to PlayShow.
#include <algorithm>

#include "machine/dos.h"
#include "player/commands.h"

namespace pav {

namespace {

constexpr char kEscape = 27;

// "SCRIPT:LINE: the show stopped: MESSAGE", the script named as the checker
// names it (as stored when it was found) and the line it stopped on; for a
// script that is not there, its name as given and no line.
std::string StopNote(Player& p, const std::string& message) {
  InterpreterState& s = p.state;
  Machine& m = *p.con.m;
  uint64_t line = ScriptLineNumber(m, s.script, s.scriptName);
  std::string where = s.scriptGiven.empty() ? s.scriptName : s.scriptGiven;
  if (line > 0 && m.dos.files) where = ResolveDosName(*m.dos.files, s.scriptName) + ":" + std::to_string(line);
  return where + ": the show stopped: " + message;
}

void PlainScreen(Console& con) {
  SetTextColors(con, 7, 0);
  SetBorder(con, 0);
  ClearScreen(con);
}

}  // namespace

// How the show ended is noted only once the screen is drawn: a run ended
// from outside while it is drawn (a signal) ends as the host says.
void StopShow(Player& p) {
  PlainScreen(p.con);
  SetCursorVisible(p.con, true);
  if (p.state.ended == ShowEnd::None) p.state.ended = ShowEnd::ByItself;
  throw RunEnded{0};
}

void ErrorStop(Player& p, const std::string& message) {
  PlainScreen(p.con);
  WriteText(p.con, message);
  SetCursorVisible(p.con, true);
  p.state.ended = ShowEnd::ByItself;
  std::vector<std::string>& notes = p.con.m->notes;
  std::string note = StopNote(p, message);
  if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
  throw RunEnded{1};
}

std::string NotFoundMessage(const std::string& name) {
  return "File " + name + " not found.  Try again.";
}

bool IsEscape(const std::string& key) { return key.size() == 1 && key[0] == kEscape; }

void EscapeStop(Player& p) {
  p.state.ended = ShowEnd::ByViewer;
  StopShow(p);
}

void CommandStop(Player& p) { StopShow(p); }

}  // namespace pav
