// SPDX-License-Identifier: MIT
// Jumps and navigation.  Every jump finds the first line equal to the one
// it wants as a reading from the top of the script as it is on disk now
// would, keeping the two label fields up to date on the way.  The label
// index (player/label_index.h) tells where that reading would stop and
// which labels it would pass, so that only the lines it does not know yet
// are read; a script that changed since is read from its top.  The script
// stays open between jumps while its name stands for the same file,
// unchanged (one look at the file, by DosFileStamp): the reader then goes
// on where the index says, from its read-ahead buffer when the line is
// there; otherwise the script is opened again, as a jump always did.
// Lines read here are used exactly as written in the file (no
// upper-casing), so a label is found only when it is spelled the same,
// character for character.
#include "player/commands.h"
#include "machine/dos.h"
#include "machine/scan_codes.h"

namespace pav {

namespace {

// The label fields as a search from the top leaves them after passing the
// first `count` label lines of the index.
void NoteLabelsSearched(InterpreterState& s, size_t count) {
  const auto& labels = s.labels.labels;
  if (count == 0) return;
  s.previousLabel = count >= 2 ? labels[count - 2].line : s.lastLabel;
  s.lastLabel = labels[count - 1].line;
}

// The name stands for the file the reader reads, unchanged since it was
// opened, and nothing went wrong reading it: a search may go on with the
// reader as it is.
bool ScriptKept(Player& p) {
  InterpreterState& s = p.state;
  if (s.script.handle < 0 || s.script.failed || s.scriptOpened.kind != FileKind::File) return false;
  FileFacts now = DosFileStamp(p.con.m->dos, s.scriptName);
  const FileFacts& then = s.scriptOpened;
  return now.kind == FileKind::File && then.identity.known() && now.identity == then.identity &&
         now.size == then.size && now.modified == then.modified && now.statusChanged == then.statusChanged;
}

// The reader ready for a search, opened again unless it is kept; true
// when it was kept (and so may stand anywhere in the script).
bool ReadyForSearch(Player& p) {
  if (ScriptKept(p)) return true;
  OpenShowScript(p);
  return false;
}

// Goes on reading where the index says a search from the top would be;
// false, with the script at its top, when it cannot be read there.
bool SkipTo(Player& p, const IndexedSearch& at, bool kept) {
  if ((at.after == 0 && !kept) || SeekScript(*p.con.m, p.state.script, at.after)) return true;
  ReopenScript(p);
  return false;
}

// The script's first line goes into the line variable (a jump that found
// nothing lands there).
void LandOnFirstLine(Player& p) {
  ReopenScript(p);
  p.state.line = NextLineOrStop(p);
}

}  // namespace

bool ReadShowLine(Player& p, std::string& line) {
  ScriptReader& r = p.state.script;
  uint64_t start = ScriptPosition(r);
  if (!ReadScriptLine(*p.con.m, r, line)) {
    if (r.handle >= 0 && !r.failed) NoteScriptEnd(p.state.labels, start);
    return false;
  }
  NoteScriptLine(p.state.labels, start, line, ScriptPosition(r));
  return true;
}

std::string NextLineOrStop(Player& p) {
  std::string line;
  if (!ReadShowLine(p, line)) StopShow(p);
  return line;
}

bool OpenShowScript(Player& p) {
  // The file's facts before it is opened: a change made in between makes
  // the index and the reader look older than the bytes read, never newer.
  InterpreterState& s = p.state;
  FileFacts facts = DosFileFacts(p.con.m->dos, s.scriptName);
  CheckLabelIndex(s.labels, facts);
  bool opened = OpenScript(*p.con.m, s.script, s.scriptName);
  s.scriptOpened = opened ? facts : FileFacts{};
  return opened;
}

void ReopenScript(Player& p) {
  if (!ScriptKept(p) || !SeekScript(*p.con.m, p.state.script, 0)) OpenShowScript(p);
}

void NoteLabelPassed(InterpreterState& s, const std::string& label) {
  s.previousLabel = s.previousLabel.empty() ? label : s.lastLabel;
  s.lastLabel = label;
}

void NoteLabelSearched(InterpreterState& s, const std::string& label) {
  s.previousLabel = s.lastLabel;
  s.lastLabel = label;
}

bool SearchForLine(Player& p, const std::string& target) {
  bool kept = ReadyForSearch(p);
  IndexedSearch at = SearchIndex(p.state.labels, target);
  if (at.outcome == IndexedSearch::Missing) {
    if (kept && !SeekScript(*p.con.m, p.state.script, 0)) OpenShowScript(p);
    NoteLabelsSearched(p.state, at.labelsPassed);
    return false;  // the script stands at its top
  }
  if (SkipTo(p, at, kept)) {
    NoteLabelsSearched(p.state, at.labelsPassed);
    if (at.outcome == IndexedSearch::Found) return true;
  }
  // Line by line from where the index ends (or from the top).
  std::string line;
  while (ReadShowLine(p, line)) {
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
  bool kept = ReadyForSearch(p);
  IndexedSearch at = SearchFirstLabel(p.state.labels);
  if (at.outcome == IndexedSearch::Missing) return LandOnFirstLine(p);
  if (SkipTo(p, at, kept) && at.outcome == IndexedSearch::Found) {
    p.state.previousLabel = p.state.lastLabel = p.state.labels.labels.front().line;
    p.state.line = NextLineOrStop(p);
    return;
  }
  std::string line;
  while (ReadShowLine(p, line)) {
    if (!IsLabelLine(line)) continue;
    p.state.previousLabel = p.state.lastLabel = line;
    p.state.line = NextLineOrStop(p);
    return;
  }
  LandOnFirstLine(p);
}

void NavigateForward(Player& p) {
  std::string line;
  while (ReadShowLine(p, line)) {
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
  switch (uint8_t(key[1])) {
    case kScanHome:
      return NavigateHome(p);
    case kScanRight:
    case kScanPgDn:
    case kScanDown:
      return NavigateForward(p);
    case kScanLeft:
    case kScanPgUp:
    case kScanUp:
      return NavigateBack(p);
    default:
      return;
  }
}

}  // namespace pav
