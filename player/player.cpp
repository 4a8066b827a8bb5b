// SPDX-License-Identifier: MIT
// Start-up and restart.  Start-up runs once: calibration, mouse reset,
// monochrome mode, the title panel with its six-second wait, the cursor
// off for the whole show.  Restart runs at the start and at every LOOP: an
// empty screen store and the script opened at its first line.  A show that
// follows its files (--watch) starts again after each edit, and waits for
// the next one when it has ended by itself.
#include "player/player.h"

#include <memory>

#include "console/version.h"
#include "player/commands.h"
#include "player/interpreter.h"

namespace pav {

namespace {

constexpr int kTitleTicks = 108;

void DrawTitlePanel(Console& con) {
  PaintRect(con, 8, 22, 14, 62, 0x70);
  PaintRect(con, 9, 20, 15, 60, 0x1F);
  DrawFrame(con, 9, 20, 15, 60, 1, 0x1F);
  SetTextColors(con, 15, 1);
  LocateCursor(con, 11, 29);
  SetCursorVisible(con, false);
  WriteText(con, std::string("Pavolin - Version ") + kVersion);
}

// Waits until the tick count has moved on by n from now (also across
// midnight, where the count starts again at 0).
void WaitTicksFromNow(Console& con, int n) {
  int32_t start = Ticks(con);
  for (;;) {
    int32_t elapsed = Ticks(con) - start;
    if (elapsed < 0) elapsed += int32_t(kTicksPerDay);
    if (elapsed >= n) return;
    WaitTicks(con, 1);
  }
}

void StartUp(Player& p, const std::string& commandLine) {
  Console& con = p.con;
  InterpreterState& s = p.state;
  s.calibration = CalibrateDelay(con);
  ShortDelay(con, 1, s.calibration);
  s.mouseEnabled = MouseReset(con);
  s.monochromeMode = MonochromeTest(con) ? 3 : 0;
  s.big = BigFontSettings{};
  ClearScreen(con);
  if (s.options.showTitle) DrawTitlePanel(con);
  SetTextColors(con, 7, 0);
  if (s.options.showTitle) WaitTicksFromNow(con, kTitleTicks);
  SetCursorVisible(con, false);
  s.scriptName = ScriptNameFromCommandLine(commandLine);
  size_t first = commandLine.find_first_not_of(' ');
  s.scriptGiven = first == std::string::npos ? s.scriptName : commandLine.substr(first);
  con.m->dos.appendDir = ScriptDirectory(s.scriptName);
}

// The label line a start label names: "MENU" stands for ":MENU" (found in
// any case).
std::string LabelLine(const std::string& name) {
  return name.empty() || name[0] == ':' ? name : ":" + name;
}

// The run of a show: start-up, then restarts and the line loop until the
// show ends.  With the watch, an edit starts the show again and the end of
// the show by itself waits for an edit; Escape, and whatever ends the run
// from outside (Ctrl+C, a signal, the window closed), still end it.  A
// looping show starts again at its end; a label the host asks for starts
// it again there.
void RunShow(Player& p, const std::string& commandLine) {
  std::string jumpTo = LabelLine(p.state.options.startLabel);
  try {
    StartUp(p, commandLine);
  } catch (const FilesChanged&) {
    // An edit during the title panel: the show starts now.
  } catch (const JumpAsked& asked) {
    jumpTo = LabelLine(asked.label);
  }
  bool edited = false, looped = false;
  for (;;) {
    int status = 0;
    p.state.ended = ShowEnd::None;
    try {
      if (looped) {
        // The end's plain screen shows the cursor; the show hides it.
        SetCursorVisible(p.con, false);
        WaitTicks(p.con, 1);
        looped = false;
      }
      p.state.labelTold.clear();  // the labels passed again are told again
      if (edited) {
        ResumeAfterEdit(p);
      } else {
        RestartShow(p);
        GoOnAfterLabel(p, jumpTo);
        jumpTo.clear();
      }
      edited = false;
      RunLineLoop(p);
      // A restart takes the time of reopening the script, so a show that
      // only loops still lets time pass.
      WaitTicks(p.con, 1);
      continue;
    } catch (const FilesChanged&) {
      edited = true;
      continue;
    } catch (const JumpAsked& asked) {
      jumpTo = LabelLine(asked.label);
      continue;
    } catch (const RunEnded& end) {
      bool byItself = p.state.ended == ShowEnd::ByItself;
      if (p.state.options.loop && byItself && end.status == 0) {
        looped = true;
        continue;
      }
      if (!p.state.options.watch || !byItself) throw;
      status = end.status;
    }
    try {
      AwaitEdit(p, status);
    } catch (const FilesChanged&) {
      edited = true;
    } catch (const JumpAsked& asked) {
      jumpTo = LabelLine(asked.label);
    }
  }
}

}  // namespace

void RestartShow(Player& p) {
  InterpreterState& s = p.state;
  s.store.cells.assign(kStoreCells, 0);
  if (!FileExists(p.con, s.scriptName) || !OpenShowScript(p)) {
    NoteUnusableFile(p.con, s.scriptName);
    ErrorStop(p, NotFoundMessage(s.scriptName));
  }
}

std::string ScriptNameFromCommandLine(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  std::string name = first == std::string::npos ? "" : text.substr(first);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return name.empty() ? "PAVOLINA.SPT" : name;
}

std::string ScriptDirectory(const std::string& scriptName) {
  size_t last = scriptName.find_last_of("/\\:");
  return last == std::string::npos ? "" : scriptName.substr(0, last + 1);
}

int PlayShow(Machine& m, const std::string& commandLine, const PlayerOptions& options) {
  auto p = std::make_unique<Player>();
  p->con = MakeConsole(m);
  p->state.options = options;
  int status = 0;
  try {
    RunShow(*p, commandLine);
  } catch (const RunEnded& end) {
    status = end.status;
  }
  CloseScript(m, p->state.script);
  return status;
}

}  // namespace pav
