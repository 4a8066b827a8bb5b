// SPDX-License-Identifier: MIT
// Start-up, the command loop and quitting.  The loop hands the keyboard to
// the editor, which acts on at most one key per call and returns the next
// one; the keys of the dispatch table are the program's own commands.
#include "authoring/desk.h"

#include <memory>

#include "authoring/commands.h"
#include "authoring/main_screen.h"
#include "authoring/recovery.h"
#include "console/slices.h"
#include "console/version.h"
#include "machine/dos.h"

namespace pav {

namespace {

constexpr int kTitleTicks = 40;

void DrawTitleBox(Console& con) {
  PaintRect(con, 9, 20, 15, 60, 31);
  DrawFrame(con, 9, 20, 15, 60, 1, 31);
  PrintAt(con, VersionLine("Pavodesk"), 11, 32, MakeAttr(15, 1));
  SetTextColors(con, 7, 0);
}

// No key ends it; the count starts again at midnight, so the ticks gone by
// are counted, not compared with a mark.
void WaitTitleTicks(Console& con) {
  int32_t start = Ticks(con);
  for (;;) {
    int32_t gone = (Ticks(con) - start + int32_t(kTicksPerDay)) % int32_t(kTicksPerDay);
    if (gone >= kTitleTicks) return;
    WaitTicks(con, 1);
  }
}

bool ScriptFileExists(Console& con, const std::string& name) {
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
  DosFindRecord found;
  return DosFindFirst(con.m->dos, name, 0x27, found);
}

void SetUpEditorWindow(Desk& d) {
  static constexpr int16_t kColourAdapters[] = {3, 5, 7, 9, 10};
  int16_t attr = 7;
  for (int16_t code : kColourAdapters) {
    if (d.adapterCode == code) attr = 31;
  }
  EditorWindow& w = d.editorWindow;
  w.TextAttr = attr;
  d.pickedAttr = attr;
  w.RightMargin = 0;
  w.Framed = -1;
  w.Rows = 20;
  w.Columns = 78;
  w.TabWidth = 4;
  w.InsertMode = 0;
  LocateCursor(d.con, 3, 1);
}

void StartUp(Desk& d, const std::string& commandLine) {
  Console& con = d.con;
  MouseReset(con);
  DetectAdapter(con);
  d.adapterCode = con.adapterCode;
  SetTextColors(con, 7, 0);
  ClearScreen(con);
  DrawTitleBox(con);
  WaitTitleTicks(con);
  d.dialogs.colours = MenuColours{0x70, 0x70, 0x0F};
  d.workDir = WorkDirOf(DosWorkDir(con.m->dos));
  d.dialogs.menu = MenuState{};
  for (std::string& line : d.scriptLines) line.clear();
  // A name given for a file that does not exist yet stays the script's
  // name, so saving creates it; without a name an existing WORKING.SPT is
  // loaded, so that a save cannot replace it unseen.
  d.scriptName = DeskScriptName(commandLine);
  if (d.scriptName.empty()) d.scriptName = d.workDir + "WORKING.SPT";
  ScriptLoad load;
  if (ScriptFileExists(con, d.scriptName)) load = LoadScriptFile(d, LoadCall::AtStartUp);
  DrawMainScreen(d);
  if (!load.notice.empty()) {
    ReportFailure(d, load.notice);
  } else {
    ShowRecoveryNotice(d);
  }
  SetUpEditorWindow(d);
  d.editorMode = kEditorSetUp;
}

DeskAction FileMenuAndStatus(Desk& d) {
  DeskAction action = FileMenu(d);
  ShowStatusName(d);
  return action;
}

constexpr DispatchRow kDispatch[] = {
    {kScanF2, TextColourChart}, {kScanF10, SaveAndRun},   {kScanF3, FileMenuAndStatus},
    {kScanF4, ShowLoadMenu},    {kScanF5, EffectsMenu},   {kScanF6, ScreenMenu},
    {kScanF7, BigFontMenu},     {kScanF8, SearchScript},  {kScanAltV, LibraryProgram},
    {kScanAltD, LoadScript},    {kScanAltF, SaveUnderName}, {kScanAltS, ShowDialog},
    {kScanAltL, LoadDialog},    {kScanAltC, ClrDialog},   {kScanAltM, MergeScript},
    {kScanAltN, NewScriptKey},
};

const DispatchRow* RowOf(const KeyText& key) {
  for (const DispatchRow& row : kDispatch) {
    if (key == ExtendedKey(row.scan)) return &row;
  }
  return nullptr;
}

// The command of the key, and those it hands on to; then the key the
// action names goes to the editor.  False when the program is to end.
bool Dispatch(Desk& d) {
  for (const DispatchRow* row = RowOf(d.keyText); row;) {
    DeskAction action = row->perform(d);
    switch (action.kind) {
      case DeskAction::Done: d.keyText = ExtendedKey(row->scan); return true;
      case DeskAction::NoKey: d.keyText.clear(); return true;
      case DeskAction::Enter: d.keyText.assign(1, '\r'); return true;
      case DeskAction::Quit: return false;
      case DeskAction::Dispatch: row = RowOf(ExtendedKey(action.scan)); break;
    }
  }
  return true;
}

void Quit(Desk& d) {
  KeepAtTheEnd(d);
  EditLines(d.con, d.editor, d.scriptLines, d.keyText, d.finalMode, d.editorWindow);
  SetTextColors(d.con, 7, 0);
  SetBorder(d.con, 0);
  ClearScreen(d.con);
}

void CommandLoop(Desk& d) {
  for (;;) {
    EditLines(d.con, d.editor, d.scriptLines, d.keyText, d.editorMode, d.editorWindow);
    bool goOn = Dispatch(d);
    ShowPendingNotice(d);
    if (!goOn || d.keyText == ExtendedKey(kScanAltF1)) return;
  }
}

}  // namespace

std::string DeskScriptName(const std::string& commandLine) {
  size_t first = commandLine.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return Capitals(commandLine.substr(first));
}

std::string WorkDirOf(const std::string& currentDirectory) {
  if (currentDirectory.empty() || currentDirectory.back() == '/') return currentDirectory;
  return currentDirectory + "/";
}

std::span<const DispatchRow> DispatchTable() { return kDispatch; }

void RunDeskSession(Desk& d, const std::string& commandLine) {
  try {
    StartUp(d, commandLine);
    CommandLoop(d);
  } catch (...) {
    // An end the user did not choose (a break, a signal, the window
    // closed, the feed run out, an error): the script is kept first.
    KeepAtTheEnd(d);
    throw;
  }
  Quit(d);
}

int RunDesk(Machine& m, const std::string& commandLine, const DeskOptions& options) {
  auto d = std::make_unique<Desk>();
  d->con = MakeConsole(m);
  d->options = options;
  RunDeskSession(*d, commandLine);
  return 0;
}

}  // namespace pav
