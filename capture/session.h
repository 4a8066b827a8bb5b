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
#include <termios.h>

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

class SpeakerOutput;

// Requested: Ctrl+F9 was pressed, the output is not yet quiet.  Saving:
// the name is taken, the model is catching up; the box is still up.
enum class GrabPhase { Passing, Requested, PoppedUp, Saving };

struct Session {
  int in = 0, out = 1;
  int master = -1;
  int signals = -1;  // signalfd of SIGCHLD and SIGWINCH
  pid_t child = -1;
  int rows = 25, cols = 80;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  std::unique_ptr<ModelFeed> feed;  // the screen model; null once disarmed or lost
  bool modelLost = false;           // it stopped answering: every capture fails
  OutputGuard guard;                // the terminal's modes, and what the model gets
  std::string modelBytes;
  ControlSocket control;
  std::vector<std::string> hotKeys;
  KeyReader reader;
  ColorDepth depth = ColorDepth::Ansi16;

  GrabPhase phase = GrabPhase::Passing;
  double requestAt = 0, lastOutputAt = -1, lastInputAt = 0, savingAt = 0;
  std::string tail;       // the start of what may be a hot key, held back
  double tailSince = 0;
  std::string typed;      // typed between Ctrl+F9 and the box, or after the name
  std::string held;       // output held while the box is up
  std::string toCommand;  // input not yet taken by the pseudo-terminal
  NameField field;

  std::shared_ptr<SpeakerOutput> sound;
  bool soundTried = false;
  std::vector<std::string> failures;  // what could not be saved, and why
  bool repaintPending = false;        // after a stop, once the model has caught up
  TerminalModes recorded;             // the modes the restore record undoes
  bool recordKept = false;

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

// The terminal's size.
void MeasureTerminal(Session& s);
// Reads what is needed from the terminal's description, once.
void ReadTerminalDescription(Session& s);
// Keeps the restore record up to date with the modes the command left on.
void KeepRestoreRecord(Session& s);
// Gives the terminal back: the modes off, its own settings again.
void GiveBack(Session& s, const termios& saved);
// Brings the terminal back to what the command shows (after a stop), now
// or, while the model catches up, once it has.
void Repaint(Session& s);
// The model stopped answering: the copy goes on without it.
void LoseModel(Session& s, const std::string& why);
// The same when libvterm has spent seconds on one piece of output; whether
// it had.
bool LoseModelIfStuck(Session& s);
// What could not be saved, on standard error, once the terminal is the
// user's again (names with their control characters escaped).
void SayFailures(const Session& s);

// The pop-up routine.
void OpenPopUp(Session& s);
void PopUpInput(Session& s, const std::string& bytes, bool whole);
// Saves once the model has caught up (called again until it has, or the
// capture is dropped).
void SaveWhenSettled(Session& s);
// A request the output never let through.
void DropRequest(Session& s);
// Closes the box without saving (the copy is being disarmed).
void CancelPopUp(Session& s);
// The terminal was resized while the box is up.
void RedrawPopUp(Session& s);

// The two tones that say a screen was saved, and the low beep of a
// failure, on the speaker's sound; the terminal's bell, once for the
// tones and twice for the beep, where there is no audio device.
void SoundSaved(Session& s);
void SoundFailure(Session& s);
// Seconds until the sound wants tending (infinity when it does not).
double TendSound(Session& s);

}  // namespace pav
