// SPDX-License-Identifier: MIT
// The dialogs and entries that write a script command into the line under
// the editor's cursor: SHOW, LOAD and CLR with the file list and the
// effect list, the COLOR chart, INPUT with its IF line, and the plain
// entries of the Effects, Screen and Big Font menus.
#include <string>
#include <vector>

#include "authoring/commands.h"
#include "authoring/dialogs/cursor.h"
#include "machine/dos.h"
#include "player/effects/effects.h"

namespace pav {

namespace {

std::string& CurrentLine(Desk& d) { return d.scriptLines[size_t(Clamp(d.editorWindow.CurrentLine, 1, kScriptLineCount))]; }

std::vector<std::string> EffectList() {
  std::vector<std::string> items{""};
  for (int k = 1; k <= kEffectCount; ++k) {
    items.push_back((k < 10 ? " " : "") + std::to_string(k) + " - " + EffectName(k));
  }
  return items;
}

// The effect list under the cursor position; the chosen number, or 0 for
// Escape.  The list is left on the screen for the editor's redraw.
int PickEffect(Desk& d, int row, int col, int width) {
  std::vector<std::string> items = EffectList();
  PlaceHiddenCursor(d.con, row, col);
  int16_t selected = 0, mode = kMenuOpen;
  std::string key;
  while (mode != kMenuEnded) {
    VerticalMenu(d.con, d.dialogs.menu, items, selected, width, 21, key, mode, d.dialogs.colours);
  }
  return key == "\r" ? selected : 0;
}

// A line written ends with Enter for the editor; an empty one with no key.
DeskAction EndWithLine(Desk& d) {
  d.editorMode = kEditorRedraw;
  return {CurrentLine(d).empty() ? DeskAction::NoKey : DeskAction::Enter};
}

// SHOW and LOAD: a screen file picked from a list, then an effect.
DeskAction ScreenFileDialog(Desk& d, const char* keyword, bool keepExtension, int effectWidth) {
  FileListResult r =
      FileListDialog(d.con, d.dialogs, d.workDir, kScreenFilePrompt, d.workDir + "*.SCR", false);
  if (r.outcome == FileListResult::Cancelled) {
    CurrentLine(d).clear();
    d.editorMode = kEditorRedraw;
    return {DeskAction::NoKey};
  }
  std::string name = r.name;
  if (!keepExtension) name = name.substr(0, name.find('.'));
  std::string prefix = ScreenFilePrefix(d.workDir, DosWorkDir(d.con.m->dos));
  CurrentLine(d) = TrimTrailingBlanks(keyword + prefix + name);
  int effect = PickEffect(d, 6, 38, effectWidth);
  CurrentLine(d) = effect ? Capitals(CurrentLine(d) + " " + std::to_string(effect)) : "";
  return EndWithLine(d);
}

}  // namespace

std::string ScreenFilePrefix(const std::string& workDir, const std::string& currentDirectory) {
  if (workDir.empty() || workDir == currentDirectory) return "";
  return workDir;
}

DeskAction ShowDialog(Desk& d) { return ScreenFileDialog(d, "SHOW ", false, 24); }

DeskAction LoadDialog(Desk& d) { return ScreenFileDialog(d, "LOAD ", true, 20); }

DeskAction ClrDialog(Desk& d) {
  CurrentLine(d) = "CLR";
  int effect = PickEffect(d, 4, 20, 21);
  CurrentLine(d) = effect ? "CLR " + std::to_string(effect) : "";
  return EndWithLine(d);
}

DeskAction WriteCommandLine(Desk& d, const std::string& text, int cursorColumn) {
  CurrentLine(d) = text;
  if (cursorColumn <= 0) return {DeskAction::Enter};
  d.editorWindow.CursorColumn = int16_t(cursorColumn);
  d.editorMode = kEditorRedraw;
  return {};
}

// INPUT and, on the line below, the IF line to go on with; on the last
// line of the script there is no line below to write.
DeskAction InputEntry(Desk& d) {
  EditorWindow& w = d.editorWindow;
  CurrentLine(d) = "INPUT";
  d.editorMode = kEditorRedraw;
  if (w.CurrentLine >= kScriptLineCount) {
    w.CursorColumn = 6;
    return {};
  }
  ++w.CurrentLine;
  CurrentLine(d) = "IF   GOTO :";
  w.CursorColumn = 4;
  return {};
}

}  // namespace pav
