// SPDX-License-Identifier: MIT
// Recovery copies: the script is never lost with the session.  While it
// has changes that no file holds, every way the script can be dropped or
// the run can end (Alt+F1 and File > Quit, New, Load, a break or a signal
// unwinding the run, and before a child program takes the terminal) first
// writes it, as a save would, to a copy beside it: NAME.RECOVER, replaced
// whole or not at all.  Where the script's directory takes no file, the
// copy goes to the user's state directory.  No question is added anywhere:
// input feeds and hands rely on the keys as they are.
//
// The record of what a file holds is the script's text as last loaded,
// saved or made new (KeptText); a change is any difference from it.
#pragma once

#include <string>

#include "authoring/desk.h"

namespace pav {

inline constexpr const char* kRecoverySuffix = ".RECOVER";

// Where recovery copies go when the script's own directory takes none:
// $XDG_STATE_HOME/pavolin/ (when it is an absolute path), else
// ~/.local/state/pavolin/; "" when there is no home.
std::string UserStateDirectory();

// The copy's name beside the script: the name with .RECOVER after it (a
// copy being edited keeps its own name).
std::string RecoveryNameBeside(const std::string& scriptName);
// Its name in the state directory: the script's absolute path with each
// '/' as '%', then .RECOVER, so that scripts of the same name in two
// directories keep apart.
std::string RecoveryNameInState(const std::string& stateDir, const std::string& scriptPath);

// The used lines, each with CR LF: what a file of the script holds, but
// for the one empty line a save adds.
std::string KeptText(const ScriptLines& lines);
// The script as it is now is what its file holds (after a load, a save or
// New).
void NoteScriptKept(Desk& d);
// The script has changes no file holds.
bool ScriptChanged(const Desk& d);

// A copy written: the name as the user would type it, and its full path.
struct RecoveryCopy {
  std::string shown, path;
};
// Writes the script (as a save would) to its recovery copy when it has
// changes: beside it, else in the state directory.  Both empty when there
// were no changes or no copy could be written.
RecoveryCopy KeepRecoveryCopy(Desk& d);

// New and Load are about to drop the script: its copy, named on the
// status line once the command is done, and again after the run.
void KeepBeforeDropping(Desk& d);
// The run ends (Alt+F1, or anything unwinding it): the copy, named after
// the screen is given back.  Never throws: it runs while an exception
// unwinds.
void KeepAtTheEnd(Desk& d);
// At start-up: a recovery copy newer than the script is named on the
// status line with the key that loads it.
void ShowRecoveryNotice(Desk& d);
// After a command: the notice of a copy it made, if any.
void ShowPendingNotice(Desk& d);

}  // namespace pav
