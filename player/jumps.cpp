// Jumps and navigation.  There is no table of labels: every jump closes
// the script, opens it again and reads it from the top until the line it
// wants comes by, keeping the two label fields up to date on the way.
// Lines read here are used exactly as written in the file (no upper-casing),
// so a label is found only when it is spelled the same, character for
// character.
#include "player/commands.h"

namespace pav {

namespace {

constexpr char kHomeScan = 71, kUpScan = 72, kPgUpScan = 73, kLeftScan = 75,
               kRightScan = 77, kDownScan = 80, kPgDnScan = 81;

// Reads the next line as written; false at the end of the script.
bool ReadLine(Player& p, std::string& line) {
  return ReadScriptLine(*p.con.m, p.state.script, line);
}

// The script's first line goes into the line variable (a jump that found
// nothing lands there).
void LandOnFirstLine(Player& p) {
  ReopenScript(p);
  p.state.line = NextLineOrStop(p);
}

}  // namespace

std::string NextLineOrStop(Player& p) {
  std::string line;
  if (!ReadLine(p, line)) StopShow(p);
  return line;
}

void ReopenScript(Player& p) { OpenScript(*p.con.m, p.state.script, p.state.scriptName); }

void NoteLabelPassed(InterpreterState& s, const std::string& label) {
  s.previousLabel = s.previousLabel.empty() ? label : s.lastLabel;
  s.lastLabel = label;
}

void NoteLabelSearched(InterpreterState& s, const std::string& label) {
  s.previousLabel = s.lastLabel;
  s.lastLabel = label;
}

bool SearchForLine(Player& p, const std::string& target) {
  ReopenScript(p);
  std::string line;
  while (ReadLine(p, line)) {
    if (IsLabelLine(line)) NoteLabelSearched(p.state, line);
    if (line == target) return true;
  }
  ReopenScript(p);
  return false;
}

bool JumpToLabel(Player& p, const std::string& target) {
  if (SearchForLine(p, target)) {
    p.state.line = NextLineOrStop(p);
    return true;
  }
  p.state.line = NextLineOrStop(p);  // the search left the script at its top
  return false;
}

void NavigateHome(Player& p) {
  ReopenScript(p);
  std::string line;
  while (ReadLine(p, line)) {
    if (!IsLabelLine(line)) continue;
    p.state.previousLabel = p.state.lastLabel = line;
    p.state.line = NextLineOrStop(p);
    return;
  }
  LandOnFirstLine(p);
}

void NavigateForward(Player& p) {
  std::string line;
  while (ReadLine(p, line)) {
    if (!IsLabelLine(line)) continue;
    NoteLabelSearched(p.state, line);
    p.state.line = NextLineOrStop(p);
    return;
  }
  LandOnFirstLine(p);
}

void NavigateBack(Player& p) {
  std::string target = p.state.previousLabel;
  JumpToLabel(p, target);
}

void Navigate(Player& p, const std::string& key, int button) {
  if (button == 1) return NavigateBack(p);
  if (button > 1) return NavigateForward(p);
  if (key.size() != 2) return;
  switch (key[1]) {
    case kHomeScan:
      return NavigateHome(p);
    case kRightScan:
    case kPgDnScan:
    case kDownScan:
      return NavigateForward(p);
    case kLeftScan:
    case kPgUpScan:
    case kUpScan:
      return NavigateBack(p);
    default:
      return;
  }
}

}  // namespace pav
