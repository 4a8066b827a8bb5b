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
#include "player/keyword_table.h"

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
DeskAction ScreenFileDialog(Desk& d, const KeywordEntry& command, bool keepExtension, int effectWidth) {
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
  CurrentLine(d) = TrimTrailingBlanks(CommandLineOf(command, prefix + name));
  int effect = PickEffect(d, 6, 38, effectWidth);
  CurrentLine(d) = effect ? Capitals(CurrentLine(d) + " " + std::to_string(effect)) : "";
  return EndWithLine(d);
}

}  // namespace

std::string ScreenFilePrefix(const std::string& workDir, const std::string& currentDirectory) {
  if (workDir.empty() || workDir == currentDirectory) return "";
  return workDir;
}

DeskAction ShowDialog(Desk& d) { return ScreenFileDialog(d, KeywordNamed("SHOW"), false, 24); }

DeskAction LoadDialog(Desk& d) { return ScreenFileDialog(d, KeywordNamed("LOAD"), true, 20); }

DeskAction ClrDialog(Desk& d) {
  constexpr const KeywordEntry& kClr = KeywordNamed("CLR");
  CurrentLine(d) = kClr.written;
  int effect = PickEffect(d, 4, 20, 21);
  CurrentLine(d) = effect ? CommandLineOf(kClr, std::to_string(effect)) : "";
  return EndWithLine(d);
}

namespace {

// The text ends with the quote or the colon that opens its argument.
bool OpensArgument(std::string_view written) {
  return !written.empty() && (written.back() == '"' || written.back() == ':');
}

}  // namespace

int ArgumentStart(std::string_view written) { return int(written.size()) + (OpensArgument(written) ? 1 : 2); }

std::string CommandLineOf(const KeywordEntry& command, std::string_view argument) {
  std::string line(command.written);
  if (argument.empty()) return line;
  line.resize(size_t(ArgumentStart(command.written) - 1), ' ');
  return line += argument;
}

DeskAction WriteCommandLine(Desk& d, const std::string& text, int cursorColumn) {
  CurrentLine(d) = text;
  if (cursorColumn <= 0) return {DeskAction::Enter};
  d.editorWindow.CursorColumn = int16_t(cursorColumn);
  d.editorMode = kEditorRedraw;
  return {};
}

DeskAction WriteKeywordLine(Desk& d, const KeywordEntry& command, std::string_view argument) {
  bool takesOne = command.column > 0 || command.numbers > 0 || OpensArgument(command.written);
  int cursor = takesOne && argument.empty() ? ArgumentStart(command.written) : 0;
  return WriteCommandLine(d, CommandLineOf(command, argument), cursor);
}

// INPUT and, on the line below, the IF line to go on with, the cursor on
// its key; on the last line of the script there is no line below to
// write, and the cursor goes after INPUT.
DeskAction InputEntry(Desk& d) {
  EditorWindow& w = d.editorWindow;
  CurrentLine(d) = KeywordNamed("INPUT").written;
  d.editorMode = kEditorRedraw;
  if (w.CurrentLine >= kScriptLineCount) {
    w.CursorColumn = int16_t(CurrentLine(d).size() + 1);
    return {};
  }
  ++w.CurrentLine;
  CurrentLine(d) = "IF   GOTO :";
  w.CursorColumn = kChoiceKeyColumn;
  return {};
}

// A label line: a colon, the cursor after it for the label's name.
DeskAction LabelEntry(Desk& d) { return WriteCommandLine(d, ":", ArgumentStart(":")); }

}  // namespace pav
