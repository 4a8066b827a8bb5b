// SPDX-License-Identifier: MIT
// The waiting commands and the branching built on them.  A waiting command
// empties the keyboard, then polls keyboard and mouse; each poll that finds
// nothing tells the machine that the program waits (until the deadline, for
// DELAY), which is where a frontend sleeps or the input feed moves on.
// The mouse is read in every poll; the mouse-enabled flag only decides
// whether the pointer is shown.
#include "player/commands.h"
#include "player/keyword_table.h"

namespace pav {

namespace {

struct Poll {
  std::string key;
  int button = 0;
};

Poll ReadInput(Player& p) {
  Poll poll;
  poll.key = ReadKey(p.con);
  poll.button = MouseState(p.con).buttons;
  return poll;
}

void EmptyKeyboard(Player& p) {
  while (!ReadKey(p.con).empty()) {
  }
}

// Polls until a key or a button; Escape stops the show when escapeStops.
Poll AwaitKeyOrButton(Player& p, bool escapeStops) {
  for (;;) {
    Poll poll = ReadInput(p);
    if (poll.button != 0) return poll;
    if (escapeStops && IsEscape(poll.key)) EscapeStop(p);
    if (!poll.key.empty()) return poll;
    WaitForInput(p.con, -1);
  }
}

// The pointer appears at row 2, column 6 (8 driver units per cell).
void ShowPointer(Player& p) {
  if (!p.state.mouseEnabled) return;
  MouseShow(p.con);
  MouseMoveTo(p.con, 40, 10);
}

void HidePointer(Player& p) {
  if (p.state.mouseEnabled) MouseHide(p.con);
}

char Capital(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Ticks since start, across midnight.
int32_t TicksSince(Player& p, int32_t start) {
  int32_t elapsed = Ticks(p.con) - start;
  return elapsed < 0 ? elapsed + int32_t(kTicksPerDay) : elapsed;
}

// The choice lines of INPUT: the line variable holds the first one.
void ChooseLine(Player& p, char key) {
  std::string& line = p.state.line;
  for (;;) {
    if (line.size() >= kChoiceKeyColumn && Capital(line[kChoiceKeyColumn - 1]) == key) {
      std::string target = JumpTarget(line);
      if (target.empty()) return;
      if (JumpToLabel(p, target)) p.state.returnEnabled = 1;
      return;
    }
    line = NextLineOrStop(p);
    if (!IsChoiceLine(line)) return;
  }
}

}  // namespace

void CommandWait(Player& p) {
  EmptyKeyboard(p);
  ShowPointer(p);
  Poll poll = AwaitKeyOrButton(p, true);
  if (poll.key.size() == 2 || poll.button != 0) Navigate(p, poll.key, poll.button);
  HidePointer(p);
}

void CommandPause(Player& p) {
  EmptyKeyboard(p);
  ShowPointer(p);
  AwaitKeyOrButton(p, true);
  HidePointer(p);
}

// Counts 18 ticks to the second; only columns 7-8 hold the number.
void CommandDelay(Player& p) {
  EmptyKeyboard(p);
  int32_t length = 18 * int32_t(ValueOfColumns(p.state.line, ColumnOf("DELAY")));
  int32_t start = Ticks(p.con);
  for (;;) {
    int32_t elapsed = TicksSince(p, start);
    if (elapsed >= length) return;
    Poll poll = ReadInput(p);
    if (poll.button != 0) return;
    if (IsEscape(poll.key)) EscapeStop(p);
    if (!poll.key.empty()) return;
    WaitForInput(p.con, Ticks(p.con) + (length - elapsed));
  }
}

void CommandInput(Player& p) {
  EmptyKeyboard(p);
  const auto& menuWaits = p.state.options.menuWaits;
  if (menuWaits) menuWaits(true);
  Poll poll = AwaitKeyOrButton(p, false);
  if (menuWaits) menuWaits(false);
  if (poll.key.size() == 2 || poll.button != 0) return Navigate(p, poll.key, poll.button);
  p.state.line = NextLineOrStop(p);
  ChooseLine(p, Capital(poll.key[0]));
}

void CommandReturn(Player& p) {
  p.state.returnEnabled = 0;
  std::string target = JumpTarget(p.state.line);
  if (target.empty()) return;
  if (SearchForLine(p, target)) return;
  std::string first;
  ReadShowLine(p, first);  // consumed, not performed
}

void CommandMouseOn(Player& p) { p.state.mouseEnabled = -1; }

void CommandMouseOff(Player& p) { p.state.mouseEnabled = 0; }

bool RunCommandText(const std::string& line, std::string& text) {
  text = line.size() >= ColumnOf("RUN") ? line.substr(ColumnOf("RUN") - 1) : "";
  return true;
}

// The command interpreter runs the text from column 4 (with its blank);
// one that cannot be started is passed over.
void CommandRun(Player& p) {
  SetCursorVisible(p.con, false);
  if (!p.state.options.allowRun) return;
  Machine& m = *p.con.m;
  if (!m.host) return;
  std::string command;
  RunCommandText(p.state.line, command);
  m.host->RunChild(m, InterpreterLine(command));
}

}  // namespace pav
