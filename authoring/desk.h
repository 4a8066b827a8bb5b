// SPDX-License-Identifier: MIT
// The authoring program: one record holds its state for the whole run (the
// script and its name, the working directory, the key handed between the
// command loop and the editor, the editor's mode word and window record,
// and the shared state of the menus and prompts).  RunDesk is the program:
// start-up, the command loop, and Alt+F1.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "authoring/dialogs/file_list.h"
#include "authoring/editor/editor.h"
#include "console/keys.h"

namespace pav {

struct DeskOptions {
  // Where a recovery copy goes when the script's directory takes none
  // (the user's state directory); "" none.
  std::string stateDir;
};

// A file that held more lines than the editor when it was loaded: where it
// is on the host and how many lines it holds.  A save over it asks first.
struct LongFile {
  std::string path;  // "" when the script came whole
  long lines = 0;
};

struct Desk {
  Console con;
  EditorState editor;
  ScriptLines scriptLines;
  std::string scriptName;
  std::string workDir;  // ends in '/' (or is empty after a pick from a bare pattern)
  KeyText keyText;  // the key handed between the command loop and the editor
  EditorMode editorMode = kEditorSetUp;
  EditorMode finalMode = kEditorCleanUp;
  EditorWindow editorWindow;
  int16_t pickedAttr = 7;  // the last colour chosen on a colour chart
  int16_t adapterCode = 0;
  DialogState dialogs;     // the menus' colours, the list's selected number
  std::string searchText;  // kept for the run
  DeskOptions options;
  std::string keptText;  // the script as its file holds it (authoring/recovery.h)
  std::string notice;    // a recovery copy's notice, for the status line after the command
  LongFile longFile;
  bool statusKeysCovered = false;  // a long message covers the status line's keys
};

// The program: the command line's script name, then the run; returns the
// exit status.
int RunDesk(Machine& m, const std::string& commandLine, const DeskOptions& options);
// The run on a record made by the caller (tests look at it afterwards):
// start-up, the command loop until Alt+F1, and the end.  However the run
// ends, unsaved changes are written to a recovery copy first.
void RunDeskSession(Desk& d, const std::string& commandLine);

// What a command leaves the command loop to do.  Only the loop writes
// KeyText: after a command it hands the editor the key the action names.
struct DeskAction {
  enum Kind : uint8_t {
    Done,      // the command's own key goes back to the editor, which ignores it
    NoKey,     // the editor is handed no key (a menu took the keyboard)
    Enter,     // the editor is handed Enter, which ends the line the command wrote
    Dispatch,  // the command of scan follows (a menu left sideways, Save/Run)
    Quit,      // the program ends
  };
  Kind kind = Done;
  uint8_t scan = 0;  // Dispatch: the command key whose command follows
};

// The command loop's keys in the order they are tested.
struct DispatchRow {
  uint8_t scan;
  DeskAction (*perform)(Desk&);
};
std::span<const DispatchRow> DispatchTable();

// The command tail as the script's name: leading blanks removed, letters
// a-z as capitals, nothing added; empty when there is none.
std::string DeskScriptName(const std::string& commandLine);

// The working directory: the current directory with a trailing '/'.
std::string WorkDirOf(const std::string& currentDirectory);


}  // namespace pav
