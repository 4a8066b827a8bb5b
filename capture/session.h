// SPDX-License-Identifier: MIT
// The resident copy for a terminal session.
//
// The command runs in a pseudo-terminal of the terminal's size, kept in
// step when the terminal is resized.  Its output goes to the terminal
// unchanged and into the screen model; the terminal's input goes to it
// unchanged, but for Ctrl+F9.  Ctrl+F9 asks for the pop-up, which is served
// once the command's output has been quiet for a moment (the terminal's
// analog of the operating system being idle), within 18 ticks, else the
// request is dropped and the keys typed since go to the command.  While
// the box is up the command's output is held back (the command blocks once
// enough is held), and the terminal's input is the field's.  Disarmed, the
// copy passes bytes straight through and keeps no model.
//
// session.cpp holds the pseudo-terminal, the terminal's modes and the
// loop; popup.cpp the pop-up routine.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/guard.h"
#include "capture/keyinput.h"
#include "capture/modelfeed.h"
#include "capture/prompt.h"
#include "capture/resident.h"
#include "frontends/palette.h"

namespace pav {

class SpeakerSound;

enum class GrabPhase { Passing, Requested, PoppedUp };

struct Session {
  int in = 0, out = 1;
  int master = -1;
  int signals = -1;  // signalfd of SIGCHLD and SIGWINCH
  pid_t child = -1;
  int rows = 25, cols = 80;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  std::unique_ptr<ModelFeed> feed;  // the screen model; null once disarmed
  OutputGuard guard;                // what the model gets of the output
  std::string modelBytes;
  ControlSocket control;
  std::vector<std::string> hotKeys;
  KeyReader reader;
  ColorDepth depth = ColorDepth::Ansi16;

  GrabPhase phase = GrabPhase::Passing;
  double requestAt = 0, lastOutputAt = -1, lastInputAt = 0;
  std::string tail;       // the start of what may be a hot key, held back
  double tailSince = 0;
  std::string typed;      // typed between Ctrl+F9 and the box
  std::string held;       // output held while the box is up
  std::string toCommand;  // input not yet taken by the pseudo-terminal
  NameField field;

  std::shared_ptr<SpeakerSound> sound;
  bool soundTried = false;

  bool childDone = false;
  int status = 0;
  bool masterClosed = false;
  std::string readBuffer;
};

// Runs the command in a session; returns its exit status (128 + the signal
// when a signal ended it or the copy itself).
int RunSession(const std::vector<std::string>& command);

// Seconds since the session started.
double SessionSeconds(const Session& s);
// Writes everything to the terminal.
void WriteTerminal(const Session& s, std::string_view bytes);
// Output the command wrote: to the terminal and the model.
void PassOutput(Session& s, const char* bytes, size_t size);
// Input typed while no pop-up is asked for: to the command, but for the
// hot key.
void TakeTerminalInput(Session& s, std::string_view bytes);

// The pop-up routine.
void OpenPopUp(Session& s);
void PopUpInput(Session& s, const std::string& bytes, bool whole);
// Closes the box without saving (the copy is being disarmed).
void CancelPopUp(Session& s);
// The terminal was resized while the box is up.
void RedrawPopUp(Session& s);
// Seconds until the sound wants tending (infinity when it does not).
double TendSound(Session& s);

}  // namespace pav
