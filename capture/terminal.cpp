// SPDX-License-Identifier: MIT
// The outer terminal: its size and description, the restore record kept
// up to date with what the command switched on, giving it back, and
// taking it again after a stop.
#include <sys/ioctl.h>
#include <termios.h>

#include <iostream>

#include "capture/session.h"
#include "frontends/terminal/terminal.h"
#include "frontends/terminal/tty.h"
#include "machine/escaped_text.h"

namespace pav {

namespace {

// How long libvterm may take over one piece of output before it is taken
// to be stuck.
constexpr double kStuckSeconds = 3;
constexpr size_t kMostFailuresSaid = 20;

}  // namespace

void MeasureTerminal(Session& s) {
  winsize ws{};
  if (ioctl(s.out, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    s.rows = ws.ws_row;
    s.cols = ws.ws_col;
  }
}

void ReadTerminalDescription(Session& s) {
  s.guard.outer = OuterTerminalOf(std::getenv("TERM"), std::getenv("TMUX"));
  if (!SetUpTerminfo(s.out)) {
    s.hotKeys = HotKeyForms("");
    return;
  }
  s.hotKeys = HotKeyForms(TerminfoHotKey());
  s.reader.strings = TerminfoKeyStrings();
  s.depth = AutoColorDepth();
  ReleaseTerminfo();
}

void KeepRestoreRecord(Session& s) {
  if (s.recordKept && s.recorded == s.guard.modes) return;
  s.recorded = s.guard.modes;
  s.recordKept = true;
  SetTerminalModes(UndoModesBytes(s.recorded), ResumeModesBytes(s.recorded));
}

void GiveBack(Session& s, const termios& saved) {
  WriteTerminal(s, UndoModesBytes(s.guard.modes));
  StopModelFeed(s.feed);
  tcsetattr(s.out, TCSADRAIN, &saved);
  ReleaseOtherEndingSignals();
  DisarmTerminalRestore();
}

void Repaint(Session& s) {
  MeasureTerminal(s);
  s.repaintPending = false;
  if (!s.feed) return;
  ScreenModel* model = SettledModel(*s.feed);
  if (!model) {
    s.repaintPending = true;
    return;
  }
  ResizeModel(*model, s.rows, s.cols);
  std::string redraw = KnownModesBytes(s.guard.modes) + RedrawRowsBytes(*model, 0, s.rows);
  if (s.phase == GrabPhase::PoppedUp || s.phase == GrabPhase::Saving) {
    WriteTerminal(s, redraw);
    RedrawPopUp(s);  // the modes stay the box's until it goes
    return;
  }
  VTermPos cursor = ModelCursor(*model);
  WriteTerminal(s, redraw + SetBackModesBytes(s.guard.modes, cursor.row, cursor.col));
}

void SayFailures(const Session& s) {
  size_t n = 0;
  for (const std::string& what : s.failures) {
    if (++n > kMostFailuresSaid) {
      std::cerr << "pavgrab: and " << s.failures.size() - kMostFailuresSaid << " more\n";
      break;
    }
    std::cerr << "pavgrab: " << EscapeControls(what) << "\n";
  }
}


bool LoseModelIfStuck(Session& s) {
  if (!s.feed || !FeedStuck(*s.feed, kStuckSeconds)) return false;
  LoseModel(s, "it spent over 3 seconds on one piece of output");
  return true;
}

void LoseModel(Session& s, const std::string& why) {
  StopModelFeed(s.feed);
  s.modelLost = true;
  s.repaintPending = false;
  s.failures.push_back("the screen model stopped: " + why + "; no screen can be saved after it");
}

}  // namespace pav
