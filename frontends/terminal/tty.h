// SPDX-License-Identifier: MIT
// Giving the terminal back on every way out.
//
// While the frontend holds the terminal, one record keeps what is needed
// to give it back from anywhere: the terminal's own settings from before,
// and the bytes that switch off what the frontend switched on (mouse
// reports, synchronized output, the cursor shape, the alternate screen).
// A signal handler and an exit handler can reach nothing but static data,
// so this record is the one piece of static state of the frontend; the
// frontend arms it on start and disarms it once it has given the terminal
// back itself.
//
// A stop from outside (SIGTSTP) gives the terminal back while stopped and
// takes it again on going on.  While armed it holds the stop signals
// (frontends/stop_signals.h: Ctrl+C, SIGTERM, SIGHUP and SIGQUIT end the
// program at its next call, a second one at once, after the terminal is
// given back).  Faults
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) give the terminal back and
// then take their usual course.
#pragma once

#include <termios.h>

#include <string>

#include "frontends/stop_signals.h"  // TakeStopSignal, for the terminal's users

namespace pav {

// Arms the restore with the terminal's settings from before and the bytes
// that undo the frontend's modes; installs the signal handlers.
void ArmTerminalRestore(int fd, const termios& saved, const std::string& undo);
// The bytes that undo the frontend's modes, and those that take them again
// when the program goes on after being stopped.
void SetTerminalModes(const std::string& undo, const std::string& resume);
// The program went on after being stopped since the last call.
bool TakeResumed();
// Gives the terminal back now if armed (safe inside a signal handler).
void RestoreTerminalNow();
// Disarms the restore and puts the previous signal handlers back.
void DisarmTerminalRestore();

// Whether curses knows the terminal type in TERM.  Asked before curses
// starts, because a start that fails leaves memory behind.
bool KnownTerminalType(int fd);

// The set-up terminal's string for a terminfo capability ("smcup", "kf33"),
// "" when it has none.
std::string TermString(const char* capability);

}  // namespace pav
