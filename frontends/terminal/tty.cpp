// SPDX-License-Identifier: MIT
// The static restore record, the signal handlers and the exit handler.
#include "frontends/terminal/tty.h"

#include <curses.h>
#include <signal.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "frontends/stop_signals.h"

namespace pav {

namespace {

// Keeps one static record of how to give the terminal back, and lets fault, suspend, stop and exit
// paths act on it. ArmTerminalRestore fills the record and installs the handlers, SetTerminalModes
// swaps its byte strings, and DisarmTerminalRestore puts the old handlers back. The armed flag
// decides whether a handler touches the terminal, so it is cleared before the strings change and
// set again afterwards.
constexpr int kFaultSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kUndoBytes = 512;

// Static because signal and exit handlers can reach nothing else.
struct RestoreRecord {
  volatile sig_atomic_t armed = 0;
  bool holdsStopSignals = false;
  int fd = -1;
  termios saved{};
  char undo[kUndoBytes] = {};
  size_t undoSize = 0;
  char resume[kUndoBytes] = {};
  size_t resumeSize = 0;
  volatile sig_atomic_t resumed = 0;
  struct sigaction previousSuspend = {};
  struct sigaction previousFault[5] = {};
  bool exitHandlerSet = false;
};
RestoreRecord gRestore;

// A short write continues with the rest and an interrupted one is retried; on other errors it
// gives up, since a handler has nobody to report to.
void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= size_t(n);
  }
}

void OnFault(int sig) {
  RestoreTerminalNow();
  // The signal is blocked while its handler runs, so the raise takes effect with the default
  // action once this returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

// Ctrl+Z from outside (the keyboard's is a key): the terminal is given
// back while the program is stopped and taken again when it goes on.
void OnSuspend(int) {
  int savedErrno = errno;
  termios programModes{};
  bool modesKnown = tcgetattr(gRestore.fd, &programModes) == 0;
  // Works from a copy and leaves the flag set, unlike RestoreTerminalNow, so the record still
  // serves after the program continues.
  bool armed = gRestore.armed;
  if (armed) {
    WriteAll(gRestore.fd, gRestore.undo, gRestore.undoSize);
    tcsetattr(gRestore.fd, TCSADRAIN, &gRestore.saved);
  }
  struct sigaction usual {};
  usual.sa_handler = SIG_DFL;
  sigemptyset(&usual.sa_mask);
  sigaction(SIGTSTP, &usual, nullptr);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  // SIGTSTP is blocked inside its own handler; without this the raise would stay pending and the
  // stop would not happen here.
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  raise(SIGTSTP);  // stopped here until continued
  sigprocmask(SIG_BLOCK, &suspend, nullptr);
  struct sigaction again {};
  again.sa_handler = OnSuspend;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  if (armed) {
    if (modesKnown) tcsetattr(gRestore.fd, TCSADRAIN, &programModes);
    WriteAll(gRestore.fd, gRestore.resume, gRestore.resumeSize);
    gRestore.resumed = 1;
  }
  errno = savedErrno;
}

void OnExit() { RestoreTerminalNow(); }

void Install(int sig, void (*handler)(int), struct sigaction* previous) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, previous);
}

}  // namespace

void ArmTerminalRestore(int fd, const termios& saved, const std::string& undo) {
  gRestore.fd = fd;
  gRestore.saved = saved;
  // Sets an empty resume text, so a caller that wants one calls SetTerminalModes after arming.
  SetTerminalModes(undo, "");
  if (!gRestore.holdsStopSignals) HoldStopSignals();
  gRestore.holdsStopSignals = true;
  SetStopSignalLastWord(RestoreTerminalNow);
  for (size_t i = 0; i < std::size(kFaultSignals); ++i) {
    Install(kFaultSignals[i], OnFault, &gRestore.previousFault[i]);
  }
  Install(SIGTSTP, OnSuspend, &gRestore.previousSuspend);
  if (!gRestore.exitHandlerSet) {
    std::atexit(OnExit);
    gRestore.exitHandlerSet = true;
  }
  gRestore.armed = 1;
}

void SetTerminalModes(const std::string& undo, const std::string& resume) {
  gRestore.armed = 0;  // no handler reads a half-written text
  // Longer texts are cut: of 600 bytes, the first 512 are kept.
  gRestore.undoSize = std::min(undo.size(), kUndoBytes);
  std::memcpy(gRestore.undo, undo.data(), gRestore.undoSize);
  gRestore.resumeSize = std::min(resume.size(), kUndoBytes);
  std::memcpy(gRestore.resume, resume.data(), gRestore.resumeSize);
  // With no descriptor yet (-1) the texts are stored but stay unarmed.
  gRestore.armed = gRestore.fd >= 0 ? 1 : 0;
}

bool TakeResumed() {
  bool resumed = gRestore.resumed != 0;
  gRestore.resumed = 0;
  return resumed;
}

void RestoreTerminalNow() {
  if (!gRestore.armed) return;
  // Cleared first, so a fault or exit during or after the restore does not repeat it.
  gRestore.armed = 0;
  WriteAll(gRestore.fd, gRestore.undo, gRestore.undoSize);
  tcsetattr(gRestore.fd, TCSADRAIN, &gRestore.saved);
}

// Writes nothing to the terminal. The exit handler stays registered but finds the record unarmed.
void DisarmTerminalRestore() {
  gRestore.armed = 0;
  SetStopSignalLastWord(nullptr);
  if (gRestore.holdsStopSignals) ReleaseStopSignals();
  gRestore.holdsStopSignals = false;
  for (size_t i = 0; i < std::size(kFaultSignals); ++i) {
    sigaction(kFaultSignals[i], &gRestore.previousFault[i], nullptr);
  }
  sigaction(SIGTSTP, &gRestore.previousSuspend, nullptr);
  gRestore.fd = -1;
}

bool KnownTerminalType(int fd) {
  int answer = 0;
  if (setupterm(nullptr, fd, &answer) != OK) return false;
  // Frees the description just loaded and leaves no current terminal behind.
  del_curterm(set_curterm(nullptr));
  return true;
}

std::string TermString(const char* capability) {
  char* s = tigetstr(capability);
  // tigetstr returns -1 for a name that is not a string capability, and null for one the terminal
  // lacks.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
  return s;
}

}  // namespace pav
