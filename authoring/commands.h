// SPDX-License-Identifier: MIT
// The authoring program's commands, one function each: what the command
// keys, the menus' entries and the dialogs do, each returning what the
// command loop does next (DeskAction).  The command loop's table of keys
// and the menus' tables of entries name them.
#pragma once

#include <string>
#include <vector>

#include "authoring/desk.h"
#include "player/interpreter.h"

namespace pav {

// --- the pull-down menus ---------------------------------------------------------
DeskAction FileMenu(Desk& d);
DeskAction ShowLoadMenu(Desk& d);
DeskAction EffectsMenu(Desk& d);
DeskAction ScreenMenu(Desk& d);
DeskAction BigFontMenu(Desk& d);

// --- script files (script_files.cpp) ---------------------------------------------
// What a load did, and what the status line says of it.
struct ScriptLoad {
  bool read = false;     // the script is the file's lines now
  bool refused = false;  // the file is no script the editor holds
  std::string notice;    // why nothing was read, or that not all was; "" for nothing
};
// Reads ScriptName into the script.  At start-up the notice is left to the
// caller, no file list is closed and nothing is drawn, and a file the editor
// cannot hold leaves the script unnamed.  A file that cannot be read, or
// cannot be held, leaves the script as it was.
enum class LoadCall { AtStartUp, ByCommand };
ScriptLoad LoadScriptFile(Desk& d, LoadCall call);
// Writes the script to ScriptName; false when it could not be written, or
// when it would drop lines of the long file it came from and the user did
// not say Y (the message is on the status line and the file on disk is as
// it was).
bool SaveScriptFile(Desk& d);
DeskAction NewScript(Desk& d);         // the File menu's entry
DeskAction NewScriptKey(Desk& d);      // Alt+N: also the main screen
DeskAction LoadScript(Desk& d);
DeskAction MergeScript(Desk& d);
DeskAction SaveUnderName(Desk& d);
DeskAction SearchScript(Desk& d);
// The number of lines a save, a print, a search and a merge take as used:
// the editor's count, or the last line holding any text when that is
// further down (a line the program wrote since the editor's last call).
int UsedLines(const Desk& d);
// The script as a file holds it: the used lines and one more (never
// past line 1500), each ended by CR LF.
std::string ScriptText(const Desk& d);
// A message on the status line in the message colours, where it stays
// until the name is shown again.
void ReportFailure(Desk& d, const std::string& message);

// --- printing (printing.cpp) -------------------------------------------------------
// -1 when the machine's printer is ready (without one, never).
int16_t PrinterReady(Desk& d);
DeskAction PrintScript(Desk& d);

// --- other programs (outside.cpp) --------------------------------------------------
DeskAction SaveAndRun(Desk& d);
DeskAction LibraryProgram(Desk& d);
DeskAction Packager(Desk& d);
DeskAction CommandShell(Desk& d);
// The program's argument vector with the names after it ("--" before
// them when one begins with '-', so that none is taken for an option).
std::vector<std::string> ProgramAndNames(const std::string& program, const std::vector<std::string>& names);
// A text typed as a command tail, in words: blanks part them, and a stretch
// in double quotes (the quotes left out) may hold blanks.
std::vector<std::string> SplitWords(const std::string& text);
// The packager's argument vector for the accepted prompt text: the
// suggested text unchanged is the script's name and the package's, as they
// are; an edited text is split into words.
std::vector<std::string> PackagerWords(const std::string& scriptName, const std::string& text);
// The packager prompt's default: the script's name, a blank, and the name
// with the extension of its last component replaced by ".SCX".
std::string PackagerDefault(const std::string& scriptName);

// --- colours (colour_chart.cpp) ------------------------------------------------------
DeskAction TextColourChart(Desk& d);  // F2

// --- inserting commands (insertion.cpp) ----------------------------------------------
// Where the argument of a written text begins: right after the quote or
// colon that opens it, else one blank after the word.
int ArgumentStart(std::string_view written);
// A script command's line as the program writes it (its keyword table
// entry's text), with the argument where it begins.
std::string CommandLineOf(const KeywordEntry& command, std::string_view argument);
// The current line becomes the text; with a cursor column the cursor goes
// there and the editor redraws, without one the editor is handed Enter.
DeskAction WriteCommandLine(Desk& d, const std::string& text, int cursorColumn);
// The current line becomes the command's with the argument: a command that
// takes one and is given none leaves the cursor where it goes, else the
// editor is handed Enter.
DeskAction WriteKeywordLine(Desk& d, const KeywordEntry& command, std::string_view argument);
DeskAction ColorEntry(Desk& d);
DeskAction InputEntry(Desk& d);
DeskAction LabelEntry(Desk& d);
DeskAction ShowDialog(Desk& d);
DeskAction LoadDialog(Desk& d);
DeskAction ClrDialog(Desk& d);
// The prefix a SHOW or LOAD line puts before a picked name.
std::string ScreenFilePrefix(const std::string& workDir, const std::string& currentDirectory);

}  // namespace pav
