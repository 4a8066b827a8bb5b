// SPDX-License-Identifier: MIT
// The script as a file: lines of text, each ended by CR LF, one entry of
// the script per line.  A file is read whole before the script is touched
// (authoring/script_reading.h), so a file that cannot be read, or that the
// editor cannot hold, leaves the script as it was.  A file of more lines
// than the editor holds loads its first 1500 and says so, and a save over
// it asks before it drops the rest.
#include <string>
#include <vector>

#include "machine/escaped_text.h"
#include "authoring/commands.h"
#include "authoring/dialogs/prompt.h"
#include "authoring/main_screen.h"
#include "authoring/recovery.h"
#include "authoring/script_reading.h"
#include "console/keys.h"
#include "console/texts.h"
#include "machine/dos.h"

namespace pav {

namespace {

// Where a name puts a file on the host, the same for every spelling the
// DOS rules take for it.
std::string FilePlace(Desk& d, const std::string& name) {
  const FileSystem* files = d.con.m->dos.files;
  if (!files) return name;
  std::string path = ResolveDosName(*files, name);
  return !path.empty() && path[0] == '/' ? path : files->WorkDir() + path;
}

// Reads the named file into the script, which then has its name; with
// nothing read (the notice says why) the script and its name are as they
// were.  The script it replaces goes to its recovery copy first.
ScriptLoad ReadWholeScript(Desk& d, const std::string& name) {
  ShowStatusMessage(d, " Loading . . . ");
  ScriptFileRead file = ReadScriptFile(*d.con.m, name, kScriptLineCount);
  ScriptLoad load;
  load.notice = ReadFailureText(file);
  load.refused = file.outcome == ScriptFileRead::NotAScript || file.outcome == ScriptFileRead::LineTooLong;
  if (file.outcome != ScriptFileRead::Read) return load;
  KeepBeforeDropping(d);
  for (std::string& line : d.scriptLines) line.clear();
  for (size_t n = 0; n < file.lines.size(); ++n) d.scriptLines[n + 1] = std::move(file.lines[n]);
  d.scriptName = name;
  NoteScriptKept(d);
  load.read = true;
  d.longFile = LongFile{};
  if (file.fileLines > kScriptLineCount) {
    d.longFile = LongFile{FilePlace(d, name), file.fileLines};
    load.notice = " Only lines 1-" + std::to_string(kScriptLineCount) + " of " +
                  std::to_string(file.fileLines) + " are loaded ";
  }
  return load;
}

// A save over the long file the script came from drops the lines the
// editor could not hold: only a Y says that it may.
bool SaveMayDropLines(Desk& d) {
  const LongFile& f = d.longFile;
  if (f.path.empty() || FilePlace(d, d.scriptName) != f.path) return true;
  ShowStatusMessage(d, " Saving drops lines " + std::to_string(kScriptLineCount + 1) + "-" +
                           std::to_string(f.lines) + " of the file. Save? (Y/N) ");
  std::string key = AwaitKey(d.con);
  return key == "y" || key == "Y";
}

void ShowNotice(Desk& d, const ScriptLoad& load) {
  if (!load.notice.empty()) ReportFailure(d, load.notice);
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

namespace {

// The file system's word for why the last open failed, as ": REASON".
std::string Reason(const Dos& dos) {
  std::string why = dos.files ? dos.files->LastFailure() : "";
  return why.empty() ? "" : ": " + EscapeControls(why);
}

// LoadScriptFile on another name, which the script takes when it is read.
ScriptLoad LoadScriptNamed(Desk& d, const std::string& name, LoadCall call) {
  ScriptLoad load = ReadWholeScript(d, name);
  if (load.read) ToTheTop(d.editorWindow);
  if (call == LoadCall::AtStartUp) {
    // A file the editor cannot hold gives the script no name, so that no
    // save writes over it.
    if (load.refused) d.scriptName.clear();
    return load;
  }
  CloseFileList(d);
  if (load.read) ShowStatusName(d);
  ShowNotice(d, load);
  d.editorMode = kEditorRedraw;
  return load;
}

}  // namespace

ScriptLoad LoadScriptFile(Desk& d, LoadCall call) { return LoadScriptNamed(d, d.scriptName, call); }

bool SaveScriptFile(Desk& d) {
  d.editorMode = kEditorRedraw;
  if (TrimTrailingBlanks(d.scriptName).empty()) {
    ReportFailure(d, " Not saved: no name given ");
    return false;
  }
  if (!SaveMayDropLines(d)) {
    ShowStatusMessage(d, " Not saved ");
    return false;
  }
  ShowStatusMessage(d, " Saving . . . ");
  std::string text = ScriptText(d);
  Dos& dos = d.con.m->dos;
  int handle = DosReplace(dos, d.scriptName);
  bool written = handle >= 0 && DosWrite(dos, handle, text.data(), long(text.size())) == long(text.size());
  bool kept = handle >= 0 && DosClose(dos, handle) && written;
  if (!kept) {
    ReportFailure(d, handle < 0 ? " Not saved: cannot write the file" + Reason(dos) + " " : " Not saved: the disk is full ");
    return false;
  }
  if (!d.longFile.path.empty() && FilePlace(d, d.scriptName) == d.longFile.path) d.longFile = LongFile{};
  NoteScriptKept(d);
  ShowStatusName(d);
  return true;
}

DeskAction NewScript(Desk& d) {
  KeepBeforeDropping(d);
  for (std::string& line : d.scriptLines) line.clear();
  d.keptText.clear();
  d.scriptName = d.workDir + "WORKING.SPT";
  EditorWindow& w = d.editorWindow;
  w.CursorColumn = 1;
  w.CurrentLine = 1;
  w.FirstColumn = 1;
  w.FirstLine = 1;
  d.editorMode = kEditorRedraw;
  d.longFile = LongFile{};
  return {};
}

DeskAction NewScriptKey(Desk& d) {
  NewScript(d);
  DrawMainScreen(d);
  return {};
}

DeskAction LoadScript(Desk& d) {
  FileListResult r = FileListDialog(d.con, d.dialogs, d.workDir, kLoadPrompt, d.workDir + "*.SPT", true);
  d.editorMode = kEditorRedraw;
  if (r.outcome == FileListResult::Cancelled) return {};
  if (r.outcome == FileListResult::Typed) {
    ScriptLoad load = ReadWholeScript(d, r.name);
    if (load.read) DrawMainScreen(d);
    ShowNotice(d, load);
    return {};
  }
  LoadScriptNamed(d, d.workDir + r.name, LoadCall::ByCommand);
  return {};
}

DeskAction MergeScript(Desk& d) {
  FileListResult r = FileListDialog(d.con, d.dialogs, d.workDir, kLoadPrompt, d.workDir + "*.SPT", true);
  d.editorMode = kEditorRedraw;
  if (r.outcome == FileListResult::Cancelled) return {};
  std::string name = r.outcome == FileListResult::Typed ? r.name : d.workDir + r.name;
  ShowStatusMessage(d, " Loading . . . ");
  int used = UsedLines(d);
  ScriptFileRead file = ReadScriptFile(*d.con.m, name, kScriptLineCount - used);
  if (r.outcome == FileListResult::Picked) CloseFileList(d);
  if (file.outcome != ScriptFileRead::Read) {
    ReportFailure(d, ReadFailureText(file));
    return {};
  }
  std::vector<std::string>& lines = file.lines;
  for (size_t i = 0; i < lines.size(); ++i) d.scriptLines[size_t(used) + 1 + i] = std::move(lines[i]);
  ShowStatusName(d);
  if (file.fileLines > long(lines.size())) {
    ReportFailure(d, " Merged " + std::to_string(lines.size()) + " of " + std::to_string(file.fileLines) +
                         " lines: the script holds " + std::to_string(kScriptLineCount) + " at most ");
  }
  return {};
}

DeskAction SaveUnderName(Desk& d) {
  PromptResult answer = RunPrompt(d.con, d.dialogs.field, kSavePrompt, d.scriptName);
  d.editorMode = kEditorRedraw;
  if (!answer.accepted) return {};
  std::string name = TrimTrailingBlanks(answer.text);
  if (name.empty()) {
    ReportFailure(d, " Not saved: no name given ");
    return {};
  }
  d.scriptName = name;
  SaveScriptFile(d);
  return {};
}

// From the line after the cursor's to the one after the used lines; the
// found line becomes the window's top line.
DeskAction SearchScript(Desk& d) {
  PromptResult answer = RunPrompt(d.con, d.dialogs.field, kSearchPrompt, d.searchText);
  d.editorMode = kEditorRedraw;
  if (!answer.accepted) {
    d.searchText = answer.field;
    return {};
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
      return {};
    }
  }
  PlaySound(d.con, 2);
  PlaySound(d.con, 1);
  return {};
}

}  // namespace pav
