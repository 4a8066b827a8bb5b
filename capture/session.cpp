// SPDX-License-Identifier: MIT
// The pseudo-terminal and the session's loop.
#include "capture/session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>

#include "frontends/terminal/tty.h"
#include "machine/machine.h"

namespace pav {

namespace {

// Output quiet this long: the command is not in the middle of drawing.
constexpr double kQuietSeconds = 0.05;
// A request not served within 18 ticks is dropped.
constexpr double kRequestSeconds = 18 * 65536.0 / double(kPitHz);
// How long the start of a possible hot key is held back.
constexpr double kTailSeconds = 0.02;
// How long the field waits for the rest of an escape sequence.
constexpr double kEscapeSeconds = 0.025;
// How often a model that holds the command up is looked at.
constexpr double kStuckCheckSeconds = 0.5;
constexpr size_t kMostHeld = size_t(1) << 20;
constexpr size_t kReadBytes = size_t(16) << 10;

bool StartCommand(Session& s, const std::vector<std::string>& command, const termios& modes,
                  sigset_t oldMask, std::string& error) {
  winsize ws{};
  ws.ws_row = uint16_t(s.rows);
  ws.ws_col = uint16_t(s.cols);
  termios childModes = modes;
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  s.child = forkpty(&s.master, nullptr, &childModes, &ws);
  if (s.child < 0) {
    error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  if (s.child == 0) {
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    execvp(argv[0], argv.data());
    // Plain system calls only, between the fork and the end.
    const char* why = std::strerror(errno);
    for (const char* part : {"pavgrab: cannot run ", static_cast<const char*>(argv[0]), ": ", why, "\r\n"}) {
      (void)!write(STDERR_FILENO, part, std::strlen(part));
    }
    _exit(127);
  }
  fcntl(s.master, F_SETFL, fcntl(s.master, F_GETFL) | O_NONBLOCK);
  fcntl(s.master, F_SETFD, FD_CLOEXEC);
  return true;
}

void FlushToCommand(Session& s) {
  while (!s.toCommand.empty()) {
    ssize_t n = write(s.master, s.toCommand.data(), s.toCommand.size());
    if (n > 0) {
      s.toCommand.erase(0, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    s.toCommand.clear();  // the command's side has gone
  }
}

void Resize(Session& s) {
  MeasureTerminal(s);
  winsize ws{};
  ws.ws_row = uint16_t(s.rows);
  ws.ws_col = uint16_t(s.cols);
  ioctl(s.master, TIOCSWINSZ, &ws);
  ApplyResize(s.guard.modes);
  if (s.feed) ResizeLater(*s.feed, s.rows, s.cols);
  if (s.phase == GrabPhase::PoppedUp || s.phase == GrabPhase::Saving) RedrawPopUp(s);
}

void Reap(Session& s) {
  int st = 0;
  if (s.childDone || waitpid(s.child, &st, WNOHANG) != s.child) return;
  s.childDone = true;
  s.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

void TakeSignals(Session& s) {
  signalfd_siginfo info;
  while (read(s.signals, &info, sizeof info) == ssize_t(sizeof info)) {
    if (info.ssi_signo == SIGWINCH) Resize(s);
    if (info.ssi_signo == SIGCHLD) Reap(s);
  }
}

bool BoxUp(const Session& s) { return s.phase == GrabPhase::PoppedUp || s.phase == GrabPhase::Saving; }

// Takes what the command wrote, as much as is there up to 16 KB: pieces
// that small keep the terminal busy while the next is read (larger ones
// leave it waiting, and a flood passes slower).
void ReadCommand(Session& s) {
  std::string& buf = s.readBuffer;
  buf.resize(kReadBytes);
  size_t got = 0;
  while (got < buf.size()) {
    ssize_t n = read(s.master, buf.data() + got, buf.size() - got);
    if (n > 0) {
      got += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) s.masterClosed = true;
    break;
  }
  if (got == 0) return;
  s.lastOutputAt = SessionSeconds(s);
  if (BoxUp(s)) {
    s.held.append(buf.data(), got);
  } else {
    PassOutput(s, buf.data(), got);
  }
}

void RequestPopUp(Session& s, std::string typed) {
  s.phase = GrabPhase::Requested;
  s.requestAt = SessionSeconds(s);
  s.typed = std::move(typed);
}

// False when the terminal has gone.
bool ReadTerminal(Session& s) {
  char buf[4096];
  ssize_t n = read(s.in, buf, sizeof buf);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (n <= 0) return false;
  std::string_view bytes(buf, size_t(n));
  switch (s.phase) {
    case GrabPhase::Passing: TakeTerminalInput(s, bytes); break;
    case GrabPhase::Requested:
    case GrabPhase::Saving: s.typed.append(bytes); break;
    case GrabPhase::PoppedUp:
      s.lastInputAt = SessionSeconds(s);
      PopUpInput(s, std::string(bytes), false);
      break;
  }
  return true;
}

void Disarm(Session& s) {
  s.hotKeys.clear();
  if (BoxUp(s)) CancelPopUp(s);
  if (s.phase == GrabPhase::Requested) s.toCommand += s.typed;
  s.phase = GrabPhase::Passing;
  s.toCommand += s.tail;
  s.tail.clear();
  s.typed.clear();
  CloseControlSocket(s.control);
  StopModelFeed(s.feed);
}

// Whether the model holds the command's output up: no room for more.
bool ModelFull(Session& s) { return s.feed && !FeedHasRoom(*s.feed); }

void ActOnTime(Session& s) {
  double now = SessionSeconds(s);
  if (!s.tail.empty() && now - s.tailSince >= kTailSeconds) {
    s.toCommand += s.tail;
    s.tail.clear();
  }
  if (s.phase == GrabPhase::Requested) {
    if (s.lastOutputAt < 0 || now - s.lastOutputAt >= kQuietSeconds) {
      OpenPopUp(s);
    } else if (now - s.requestAt > kRequestSeconds) {
      DropRequest(s);
    }
  }
  if (s.phase == GrabPhase::PoppedUp && !s.reader.pending.empty() &&
      now - s.lastInputAt >= kEscapeSeconds) {
    PopUpInput(s, "", true);
  }
  if (s.phase == GrabPhase::Saving) SaveWhenSettled(s);
  if (s.repaintPending) Repaint(s);
  if (ModelFull(s)) LoseModelIfStuck(s);
}

double SecondsToWait(Session& s) {
  double now = SessionSeconds(s);
  double t = std::min(ControlTimeout(s.control, now), TendSound(s));
  // The command has ended: what it left is taken at once.
  if (s.childDone && !BoxUp(s)) return 0;
  if (!s.tail.empty()) t = std::min(t, s.tailSince + kTailSeconds - now);
  if (s.phase == GrabPhase::Requested) {
    t = std::min(t, std::min(s.lastOutputAt + kQuietSeconds, s.requestAt + kRequestSeconds) - now);
  }
  if (s.phase == GrabPhase::PoppedUp && !s.reader.pending.empty()) {
    t = std::min(t, s.lastInputAt + kEscapeSeconds - now);
  }
  // The model's thread wakes the loop once it has caught up or has room;
  // whether it is stuck is looked at now and then.
  if (s.feed && (s.phase == GrabPhase::Saving || ModelFull(s))) t = std::min(t, kStuckCheckSeconds);
  return std::max(0.0, t);
}

// Runs until the command has ended and its output is all shown; the exit
// status, or 128 + the signal that ended the copy.
int Loop(Session& s) {
  std::vector<pollfd> fds;
  for (;;) {
    KeepRestoreRecord(s);
    if (s.childDone && s.masterClosed && !BoxUp(s)) return s.status;
    fds.clear();
    bool room = !(BoxUp(s) && s.held.size() >= kMostHeld) && !ModelFull(s);
    short masterEvents = short((room ? POLLIN : 0) | (s.toCommand.empty() ? 0 : POLLOUT));
    fds.push_back({s.signals, POLLIN, 0});
    fds.push_back({s.masterClosed || masterEvents == 0 ? -1 : s.master, masterEvents, 0});
    fds.push_back({s.in, POLLIN, 0});
    fds.push_back({s.feed ? s.feed->wake : -1, POLLIN, 0});
    // A stop signal the feeding thread took wakes the loop through this.
    fds.push_back({StopSignalFd(), POLLIN, 0});
    AddControlFds(s.control, fds);
    double wait = SecondsToWait(s);
    int ms = std::isinf(wait) ? -1 : int(std::ceil(wait * 1000));
    int n = poll(fds.data(), fds.size(), ms);
    if (int sig = TakeStopSignal()) return 128 + sig;
    if (TakeResumed()) Repaint(s);
    if (n < 0) continue;
    if (fds[0].revents) TakeSignals(s);
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) ReadCommand(s);
    bool looked = fds[1].fd >= 0 && (fds[1].events & POLLIN);
    if (s.childDone && looked && !(fds[1].revents & POLLIN)) s.masterClosed = true;
    if (fds[2].revents && !ReadTerminal(s)) return 128 + SIGHUP;
    if (fds[3].revents && s.feed) TakeWake(*s.feed);
    if (ServeControl(s.control, fds, SessionSeconds(s))) Disarm(s);
    ActOnTime(s);
    FlushToCommand(s);
  }
}

// The model knows nothing of what the terminal showed before: what was
// there is scrolled away (into the terminal's history), so that the model
// and the terminal agree from the first byte on, beginning with the banner.
void Install(Session& s, ScreenModel& model) {
  std::string banner = IdentificationText() + "\r\n";
  WriteTerminal(s, "\x1b[0m\x1b[" + std::to_string(s.rows) + ";1H" + std::string(size_t(s.rows), '\n') +
                       "\x1b[H" + banner);
  FeedModel(model, banner.data(), banner.size());
}

}  // namespace

double SessionSeconds(const Session& s) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
}

void WriteTerminal(const Session& s, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(s.out, p, left);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;  // the terminal has gone
    p += n;
    left -= size_t(n);
  }
}

void PassOutput(Session& s, const char* bytes, size_t size) {
  WriteTerminal(s, std::string_view(bytes, size));
  s.modelBytes.clear();
  GuardOutput(s.guard, std::string_view(bytes, size), s.modelBytes);
  if (s.feed) FeedLater(*s.feed, s.modelBytes.data(), s.modelBytes.size());
}

void TakeTerminalInput(Session& s, std::string_view bytes) {
  if (s.hotKeys.empty()) {
    s.toCommand.append(bytes);
    return;
  }
  std::string text = s.tail;
  text.append(bytes);
  s.tail.clear();
  HotKeyMatch hot = FindHotKey(s.hotKeys, text);
  if (hot.at != std::string::npos) {
    s.toCommand.append(text, 0, hot.at);
    RequestPopUp(s, text.substr(hot.at + hot.size));
    return;
  }
  size_t keep = HotKeyTailLength(s.hotKeys, text);
  s.toCommand.append(text, 0, text.size() - keep);
  s.tail = text.substr(text.size() - keep);
  s.tailSince = SessionSeconds(s);
}

int RunSession(const std::vector<std::string>& command) {
  Session s;
  termios saved{};
  if (tcgetattr(s.in, &saved) != 0) {
    std::cerr << "pavgrab: the terminal's settings cannot be read\n";
    return 2;
  }
  MeasureTerminal(s);
  ReadTerminalDescription(s);
  std::string error;
  if (!OpenControlSocket(s.control, error)) {
    std::cerr << "pavgrab: " << error << "\n";
    return 1;
  }
  setenv(kSocketVariable, s.control.path.c_str(), 1);
  sigset_t mask, oldMask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGCHLD);
  sigaddset(&mask, SIGWINCH);
  sigprocmask(SIG_BLOCK, &mask, &oldMask);
  s.signals = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
  std::unique_ptr<ScreenModel> model = MakeScreenModel(s.rows, s.cols);
  Install(s, *model);
  if (s.signals < 0 || !StartCommand(s, command, saved, oldMask, error)) {
    if (error.empty()) error = std::string("cannot watch for signals: ") + std::strerror(errno);
    std::cerr << "pavgrab: " << error << "\n";
    CloseControlSocket(s.control);
    return 1;
  }
  // The thread starts once the command's process is made: a process with
  // threads forks only with care.
  s.feed = StartModelFeed(std::move(model));
  if (!s.feed) LoseModel(s, "its thread could not be started");
  termios raw = saved;
  cfmakeraw(&raw);
  ArmTerminalRestore(s.out, saved, UndoModesBytes(s.guard.modes));
  HoldOtherEndingSignals();
  tcsetattr(s.out, TCSADRAIN, &raw);
  int status = Loop(s);
  GiveBack(s, saved);
  SayFailures(s);
  close(s.master);
  close(s.signals);
  CloseControlSocket(s.control);
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  return status;
}

}  // namespace pav
