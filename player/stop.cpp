// SPDX-License-Identifier: MIT
// Ending the show.  Every way out leaves the display in the same state:
// colour 7 on 0, border 0, the text cursor on; an error stop leaves its one
// message at the top left of the cleared screen.  The run then ends through
// RunEnded, which carries the exit status up to PlayShow.
#include "player/commands.h"

namespace pav {

namespace {

constexpr char kEscape = 27;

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
