// SPDX-License-Identifier: MIT
// Live reload: a show whose files are followed (pavply --watch) starts
// again after every edit from the last label it passed, so that an author
// sees the section being written at once.  It starts as LOOP starts the
// show (the display, colours, positions and settings stay; the screen store
// is emptied), with an open library read again, and goes on after the
// label as after a jump to it.  The line loop recorded the label in
// capitals, so a label line spelled otherwise is found without regard to
// case; a label that is no longer there starts the show from its top.
#include "player/commands.h"
#include "player/interpreter.h"
#include "player/library.h"

namespace pav {

namespace {

std::string Capitals(std::string text) {
  UpperCaseOutsideQuotes(text);
  return text;
}

bool SearchForLabelInAnyCase(Player& p, const std::string& label) {
  ReopenScript(p);
  const std::string wanted = Capitals(label);
  std::string line;
  while (ReadShowLine(p, line)) {
    if (!IsLabelLine(line)) continue;
    NoteLabelSearched(p.state, line);
    if (Capitals(line) == wanted) return true;
  }
  ReopenScript(p);
  return false;
}

// A library that is gone keeps the index it had.
void ReadLibraryAgain(Player& p) {
  LibraryState& lib = p.state.library;
  if (!lib.open || lib.fileName.empty() || !FileExists(p.con, lib.fileName)) return;
  lib.index = ReadLibraryIndex(p.con, lib.fileName);
}

}  // namespace

void GoOnAfterLabel(Player& p, const std::string& label) {
  InterpreterState& s = p.state;
  if (label.empty()) return;
  if (SearchForLine(p, label) || SearchForLabelInAnyCase(p, label)) return;
  s.lastLabel.clear();
  s.previousLabel.clear();
}

void ResumeAfterEdit(Player& p) {
  const std::string label = p.state.lastLabel;
  RestartShow(p);
  ReadLibraryAgain(p);
  GoOnAfterLabel(p, label);
}

void AwaitEdit(Player& p, int status) {
  for (;;) {
    std::string key = ReadKey(p.con);
    if (IsEscape(key)) throw RunEnded{status};
    WaitForInput(p.con, -1);
  }
}

}  // namespace pav
