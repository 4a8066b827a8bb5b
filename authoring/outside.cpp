// SPDX-License-Identifier: MIT
// The programs the authoring program starts: the player on the saved
// script (F10), the library program, the packager with its prompt, and an
// interactive interpreter.  Each but the interpreter the user asked for is
// started with its argument vector, never through a shell, so a name with
// blanks, quotes, ';' or '$' is one argument and never runs anything.
// Afterwards the whole screen is drawn again.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "authoring/commands.h"
#include "authoring/dialogs/prompt.h"
#include "authoring/main_screen.h"
#include "authoring/recovery.h"
#include "console/slices.h"
#include "machine/shell_quote.h"

namespace pav {

namespace {

// Starts the program and waits for it; false when it could not be run.
// What happens while a child has the terminal is out of the program's
// hands (the terminal closed, the program killed with it), so unsaved
// changes are in their recovery copy before it starts.
bool RunChildProgram(Desk& d, const ChildCommand& command) {
  KeepRecoveryCopy(d);
  Machine& m = *d.con.m;
  return (m.host ? m.host->RunChild(m, command) : -1) >= 0;
}

// The whole screen again, and a child that could not be started reported.
void RedrawAll(Desk& d, bool started, const char* what) {
  DrawMainScreen(d);
  d.editorMode = kEditorRedraw;
  if (!started) ReportFailure(d, std::string(" Could not start ") + what + " ");
}

// The interpreter a user works in: COMSPEC, else SHELL, else /bin/sh.
std::string InteractiveInterpreter() {
  for (const char* variable : {"COMSPEC", "SHELL"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "/bin/sh";
}

// Text at the cursor as DOS wrote it: line ends, the screen scrolling up
// past its last row.
void Teletype(Console& con, const std::string& text) {
  int row = CursorRow(con), col = CursorCol(con);
  uint8_t attr = uint8_t(TextAttr(con));
  auto newLine = [&] {
    col = 1;
    if (++row > 25) {
      ScrollRectUp(con, 1, 1, 25, 80, 1, 255);
      PaintRect(con, 25, 1, 25, 80, attr);
      row = 25;
    }
  };
  for (unsigned char ch : text) {
    if (ch == '\n') {
      newLine();
    } else if (ch == '\r') {
      col = 1;
    } else {
      PutCell(con, row, col, ch, attr);
      if (++col > 80) newLine();
    }
  }
  LocateCursor(con, row, col);
}

}  // namespace

std::string PackagerDefault(const std::string& scriptName) {
  std::string name = TrimTrailingBlanks(scriptName);
  size_t component = name.find_last_of("\\/");
  component = component == std::string::npos ? 0 : component + 1;
  size_t dot = name.find_last_of('.');
  std::string stem = dot != std::string::npos && dot > component ? name.substr(0, dot) : name;
  return name + " " + stem + ".SCX";
}

// The program's words with the names after it; a name that begins with
// '-' is never taken for an option.
std::vector<std::string> ProgramAndNames(const std::string& program, const std::vector<std::string>& names) {
  std::vector<std::string> words = {program};
  if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind('-', 0) == 0; })) {
    words.push_back("--");
  }
  words.insert(words.end(), names.begin(), names.end());
  return words;
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::vector<std::string> PackagerWords(const std::string& scriptName, const std::string& text) {
  std::string name = TrimTrailingBlanks(scriptName);
  std::string suggested = PackagerDefault(scriptName);
  if (text == suggested) return ProgramAndNames("pavbuild", {name, suggested.substr(name.size() + 1)});
  std::vector<std::string> words = SplitWords(text);
  words.insert(words.begin(), "pavbuild");
  return words;
}

// F10: the script saved, then the player on it.  A save that failed
// starts nothing.
DeskAction SaveAndRun(Desk& d) {
  if (!SaveScriptFile(d)) return {};
  bool started = RunChildProgram(d, ProgramWords(ProgramAndNames("pavply", {d.scriptName})));
  RedrawAll(d, started, "pavply");
  return {};
}

DeskAction LibraryProgram(Desk& d) {
  bool started = RunChildProgram(d, ProgramWords({"pavstor"}));
  RedrawAll(d, started, "pavstor");
  return {};
}

// The packager's report (or the interpreter's word that it could not be
// started) is shown on the program's own screen, where the user reads it
// before going back.
DeskAction Packager(Desk& d) {
  std::string suggested = PackagerDefault(d.scriptName);
  PromptResult answer = RunPrompt(d.con, d.dialogs.field, kPackagerPrompt, suggested);
  d.editorMode = kEditorRedraw;
  if (!answer.accepted) return {};
  std::vector<std::string> words = PackagerWords(d.scriptName, TrimTrailingBlanks(answer.text));
  std::string report;
  SetTextColors(d.con, 7, 0);
  ClearScreen(d.con);
  bool started = RunChildProgram(d, ProgramWords(std::move(words), &report));
  Teletype(d.con, report);
  if (!started) PlaySound(d.con, 1);
  SetTextColors(d.con, 15, 0);
  Teletype(d.con, "Press a key to continue\n");
  AwaitKey(d.con);
  RedrawAll(d, true, "pavbuild");
  return {};
}

DeskAction CommandShell(Desk& d) {
  SetTextColors(d.con, 10, 0);
  ClearScreen(d.con);
  WriteText(d.con, "Type EXIT to return to Pavodesk");
  LocateCursor(d.con, 2, 1);
  SetTextColors(d.con, 7, 0);
  // The message is also the session's first line where the interpreter's
  // own terminal is the one the user sees.
  bool started = RunChildProgram(d, InterpreterLine("printf '%s\\n' 'Type EXIT to return to Pavodesk'; " +
                                                    ShellQuote(InteractiveInterpreter())));
  RedrawAll(d, started, "the interpreter");
  return {};
}

}  // namespace pav
