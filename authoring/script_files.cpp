// SPDX-License-Identifier: MIT
// The script as a file: lines of text, each ended by CR LF, one entry of
// the script per line.  Lines are read as the player reads them (CR LF, LF
// or a lone CR end a line; a line past 64 KiB is cut), so whatever the
// player plays, the program loads.  A file is read whole before the script
// is touched, so a file that cannot be read leaves the script as it was.
#include <string>
#include <vector>

#include "authoring/commands.h"
#include "authoring/main_screen.h"
#include "authoring/prompt.h"
#include "console/authoring.h"
#include "machine/dos.h"
#include "player/script.h"

namespace pav {

namespace {

enum class LoadOutcome { Read, CannotOpen, ReadError };

// Reads at most maxLines lines of the file.
LoadOutcome ReadLines(Desk& d, const std::string& name, int maxLines, std::vector<std::string>& lines) {
  Machine& m = *d.con.m;
  ScriptReader reader;
  if (!OpenScript(m, reader, name)) return LoadOutcome::CannotOpen;
  std::string line;
  while (int(lines.size()) < maxLines && !ScriptAtEnd(m, reader)) {
    ReadScriptLine(m, reader, line);
    lines.push_back(line);
  }
  bool failed = reader.failed;
  CloseScript(m, reader);
  return failed ? LoadOutcome::ReadError : LoadOutcome::Read;
}

bool ReportReadFailure(Desk& d, LoadOutcome result) {
  if (result == LoadOutcome::Read) return false;
  ReportFailure(d, result == LoadOutcome::CannotOpen ? " Cannot open the file " : " Cannot read the file ");
  return true;
}

// Reads the file named ScriptName into the script; false (with the
// message shown, the script as it was) when it cannot be read.
bool ReadWholeScript(Desk& d) {
  ShowStatusMessage(d, " Loading . . . ");
  std::vector<std::string> lines;
  if (ReportReadFailure(d, ReadLines(d, d.scriptName, kScriptLineCount, lines))) return false;
  for (std::string& line : d.scriptLines) line.clear();
  for (size_t n = 0; n < lines.size(); ++n) d.scriptLines[n + 1] = std::move(lines[n]);
  return true;
}

void CloseFileList(Desk& d) {
  int16_t mode = kMenuClose, selected = 0;
  std::vector<std::string> none;
  std::string key;
  VerticalMenu(d.con, d.dialogs.menu, none, selected, 0, 0, key, mode, d.dialogs.colours);
}

void ToTheTop(EditorWindow& w) {
  w.FirstLine = 1;
  w.CursorColumn = 1;
  w.CurrentLine = 1;
}

}  // namespace

std::string ScriptText(const Desk& d) {
  std::string text;
  int last = MinOf(UsedLines(d) + 1, kScriptLineCount);
  for (int n = 1; n <= last; ++n) (text += d.scriptLines[size_t(n)]) += "\r\n";
  return text;
}

int UsedLines(const Desk& d) {
  return MaxOf(d.editorWindow.LastUsedLine, LastNonEmpty(d.scriptLines, kScriptLineCount));
}

void ReportFailure(Desk& d, const std::string& message) {
  ShowStatusMessage(d, message);
  PlaySound(d.con, 1);
}

bool LoadScriptFile(Desk& d) {
  bool read = ReadWholeScript(d);
  if (read) ToTheTop(d.editorWindow);
  if (d.keyText == "NOPE") {
    d.keyText.clear();
    return read;
  }
  CloseFileList(d);
  if (read) ShowStatusName(d);
  d.editorMode = kEditorRedraw;
  return read;
}

bool SaveScriptFile(Desk& d) {
  ShowStatusMessage(d, " Saving . . . ");
  std::string text = ScriptText(d);
  Dos& dos = d.con.m->dos;
  int handle = DosReplace(dos, d.scriptName);
  bool written = handle >= 0 && DosWrite(dos, handle, text.data(), long(text.size())) == long(text.size());
  bool kept = handle >= 0 && DosClose(dos, handle) && written;
  d.editorMode = kEditorRedraw;
  if (!kept) {
    ReportFailure(d, handle < 0 ? " Not saved: cannot write the file " : " Not saved: the disk is full ");
    return false;
  }
  ShowStatusName(d);
  return true;
}

void NewScript(Desk& d) {
  for (std::string& line : d.scriptLines) line.clear();
  d.scriptName = d.workDir + "WORKING.SPT";
  EditorWindow& w = d.editorWindow;
  w.CursorColumn = 1;
  w.CurrentLine = 1;
  w.FirstColumn = 1;
  w.FirstLine = 1;
  d.editorMode = kEditorRedraw;
}

void NewScriptKey(Desk& d) {
  NewScript(d);
  DrawMainScreen(d);
}

void LoadScript(Desk& d) {
  FileListResult r = FileListDialog(d.con, d.dialogs, d.workDir, kLoadPrompt, d.workDir + "*.SPT", true);
  d.editorMode = kEditorRedraw;
  if (r.outcome == FileListResult::Cancelled) return;
  std::string previous = d.scriptName;
  if (r.outcome == FileListResult::Typed) {
    d.scriptName = r.name;
    if (!ReadWholeScript(d)) {
      d.scriptName = previous;
      return;
    }
    DrawMainScreen(d);
    return;
  }
  d.scriptName = d.workDir + r.name;
  if (!LoadScriptFile(d)) d.scriptName = previous;
}

void MergeScript(Desk& d) {
  FileListResult r = FileListDialog(d.con, d.dialogs, d.workDir, kLoadPrompt, d.workDir + "*.SPT", true);
  d.editorMode = kEditorRedraw;
  if (r.outcome == FileListResult::Cancelled) return;
  std::string name = r.outcome == FileListResult::Typed ? r.name : d.workDir + r.name;
  ShowStatusMessage(d, " Loading . . . ");
  int used = UsedLines(d);
  std::vector<std::string> lines;
  LoadOutcome result = ReadLines(d, name, kScriptLineCount - used, lines);
  if (r.outcome == FileListResult::Picked) CloseFileList(d);
  if (ReportReadFailure(d, result)) return;
  for (size_t i = 0; i < lines.size(); ++i) d.scriptLines[size_t(used) + 1 + i] = std::move(lines[i]);
  ShowStatusName(d);
}

void SaveUnderName(Desk& d) {
  PromptResult answer = RunPrompt(d.con, d.dialogs.field, kSavePrompt, d.scriptName);
  d.editorMode = kEditorRedraw;
  if (!answer.accepted) return;
  std::string name = TrimTrailingBlanks(answer.text);
  if (name.empty()) {
    ReportFailure(d, " Not saved: no name given ");
    return;
  }
  d.scriptName = name;
  SaveScriptFile(d);
}

// From the line after the cursor's to the one after the used lines; the
// found line becomes the window's top line.
void SearchScript(Desk& d) {
  PromptResult answer = RunPrompt(d.con, d.dialogs.field, kSearchPrompt, d.searchText);
  d.editorMode = kEditorRedraw;
  if (!answer.accepted) {
    d.searchText = answer.field;
    return;
  }
  d.searchText = Capitals(answer.text);
  EditorWindow& w = d.editorWindow;
  int last = MinOf(UsedLines(d) + 1, kScriptLineCount);
  for (int n = w.CurrentLine + 1; n <= last; ++n) {
    const std::string& line = d.scriptLines[size_t(n)];
    size_t at = line.empty() ? std::string::npos : Capitals(line).find(d.searchText);
    if (at != std::string::npos) {
      w.CurrentLine = int16_t(n);
      w.FirstLine = int16_t(n);
      w.CursorColumn = int16_t(at + 1);
      return;
    }
  }
  PlaySound(d.con, 2);
  PlaySound(d.con, 1);
}

}  // namespace pav
