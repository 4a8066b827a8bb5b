// The terminal host: curses holds the terminal's modes and decodes keys;
// the screen is written by the frame encoder straight to the terminal.
//
// Time is real: the machine's clock is its time of day at the start plus
// the steady time since, less the time the show was held because the
// terminal was too small.  A wait presents what changed (at most 60 frames
// a second) and then sleeps on the terminal until its deadline, the next
// timed feed token, the next blink change, the next frame slot of a change
// not yet shown, or input; it never spins.
#include "frontends/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>

#include "console/screenfile.h"
#include "frontends/cp437.h"
#include "frontends/terminal/cursesinput.h"
#include "frontends/terminal/encoder.h"
#include "frontends/terminal/keymap.h"
#include "frontends/terminal/tty.h"
#include "machine/dos.h"

namespace pav {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kInputPollSeconds = 0.001;  // how often Sync looks at the terminal
constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr const char* kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr const char* kModesOff = "\x1b[?1003l\x1b[?1006l\x1b[?2026l\x1b[0m\x1b[0 q\x1b[?25h";

std::string TermString(const char* capability) {
  char* s = tigetstr(capability);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
  return s;
}

ColorDepth AutoColorDepth() {
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColorDepth::TrueColor;
  }
  if (tigetflag("RGB") > 0) return ColorDepth::TrueColor;
  return tigetnum("colors") >= 256 ? ColorDepth::Cube256 : ColorDepth::Ansi16;
}

// curses decodes typed UTF-8 only in a UTF-8 locale; the screen is
// written in UTF-8 whatever the locale says.
void UseUtf8Input() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (!locale || !std::strstr(nl_langinfo(CODESET), "UTF-8")) std::setlocale(LC_CTYPE, "C.UTF-8");
}

class TerminalHost : public Host {
 public:
  TerminalHost(const CommonOptions& o, std::unique_ptr<FeedPlayer> feed)
      : options_(o), feed_(std::move(feed)) {
    if (!feed_) feed_ = std::make_unique<FeedPlayer>(std::vector<FeedToken>{});
  }
  ~TerminalHost() override { GiveBack(); }

  bool Start(std::string& error);
  void Wait(Machine& m, const WaitRequest& request) override;
  void Sync(Machine& m) override;
  void Stall(Machine&, uint64_t) override {}  // the real clock moved by itself
  int RunChild(Machine& m, const std::string& commandLine) override;

 private:
  void Begin(Machine& m);
  double Seconds() const;
  void UpdateClock(Machine& m);
  void Service(Machine& m, bool& gotInput);
  void TakeInput(Machine& m, bool& gotInput);
  void Apply(Machine& m, const InputEvent& e, bool& gotInput);
  void ApplyMouse(Machine& m, const MouseReport& r);
  void CheckSignals();
  void Present(Machine& m, bool force);
  void WaitForRoom(Machine& m);
  double SleepFor(Machine& m, const WaitRequest& request) const;
  void SleepOnTerminal(double seconds) const;
  void Measure();
  void Write(const std::string& bytes);
  std::string UndoBytes() const;
  void EnterModes();
  void GiveBack();
  void LeaveText();

  CommonOptions options_;
  std::unique_ptr<FeedPlayer> feed_;
  SCREEN* screen_ = nullptr;
  int in_ = STDIN_FILENO, out_ = STDOUT_FILENO;
  termios saved_{};
  EncodeConfig config_;
  TermShown shown_;
  TermGeometry geometry_;
  Machine* machine_ = nullptr;
  bool started_ = false;
  uint64_t baseCycles_ = 0;
  Clock::time_point base_;
  Clock::duration held_{};  // time the show waited for a larger terminal
  double nextFrameAt_ = 0, nextInputPoll_ = 0, nextSyncLook_ = 0;
  bool dirty_ = false;       // a change waits for its frame slot
  bool blinking_ = false;    // the last frame had blinking cells
  bool pointerSeen_ = false; // the pointer is drawn once the mouse is used
  uint16_t buttons_ = 0;       // held on the terminal
  uint16_t burstPresses_ = 0;  // went down in the burst being applied
  int pendingStop_ = 0;
};

bool TerminalHost::Start(std::string& error) {
  if (!isatty(in_) || !isatty(out_)) {
    error = "standard input and output are not a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::strcmp(term, "dumb") == 0) {
    error = "TERM names no terminal type that can show the screen";
    return false;
  }
  if (!KnownTerminalType(out_)) {
    error = std::string("curses does not know the terminal type ") + term;
    return false;
  }
  if (tcgetattr(in_, &saved_) != 0) {
    error = "the terminal's settings cannot be read";
    return false;
  }
  UseUtf8Input();
  // The handlers go in before curses starts, so that curses keeps them.
  ArmTerminalRestore(out_, saved_, kModesOff);
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_) {
    DisarmTerminalRestore();
    error = std::string("curses does not know the terminal type ") + term;
    return false;
  }
  TakeCursesInputModes(stdscr);
  refresh();  // curses takes the screen (alternate screen, cleared)
  if (!ParseColorDepth(options_.colors, config_.depth)) config_.depth = AutoColorDepth();
  config_.bce = tigetflag("bce") > 0;
  SetTerminalUndo(UndoBytes());
  EnterModes();
  Measure();
  return true;
}

std::string TerminalHost::UndoBytes() const {
  return kModesOff + TermString("rmkx") + TermString("rmcup");
}

void TerminalHost::EnterModes() {
  if (!options_.noMouse) Write(kMouseOn);
  ForgetShown(shown_);
}

void TerminalHost::GiveBack() {
  if (!screen_) return;
  Write(kModesOff);
  endwin();
  tcsetattr(in_, TCSADRAIN, &saved_);
  DisarmTerminalRestore();
  delscreen(screen_);
  screen_ = nullptr;
  LeaveText();
}

// The rows above the machine's cursor stay on the terminal, as they
// stayed on the PC's screen when a program ended (an error stop's message
// among them).
void TerminalHost::LeaveText() {
  if (!machine_) return;
  std::vector<uint16_t> cells = DisplayedCells(*machine_);
  int lastRow = Clamp(machine_->cursorPos[machine_->activePage & 7] >> 8, 0, kScreenRows - 1);
  std::vector<std::string> lines;
  for (int r = 0; r <= lastRow; ++r) {
    std::string line;
    for (int c = 0; c < kScreenCols; ++c) {
      uint8_t ch = cells[r * kScreenCols + c] & 0xFF;
      line += IsBlankGlyph(ch) ? std::string_view(" ") : Cp437Utf8(ch);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  size_t first = 0, last = lines.size();
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;
  std::string text;
  for (size_t i = first; i < last; ++i) text += lines[i] + "\n";
  Write(text);
}

void TerminalHost::Measure() {
  winsize ws{};
  int rows = LINES, cols = COLS;
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
  geometry_ = PlaceScreen(rows, cols);
}

void TerminalHost::Write(const std::string& bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(out_, p, left);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;  // the terminal has gone
    p += n;
    left -= size_t(n);
  }
}

void TerminalHost::Begin(Machine& m) {
  machine_ = &m;
  if (started_) return;
  started_ = true;
  baseCycles_ = m.cycles;
  base_ = Clock::now();
  Present(m, true);
}

double TerminalHost::Seconds() const {
  return std::chrono::duration<double>(Clock::now() - base_ - held_).count();
}

void TerminalHost::UpdateClock(Machine& m) {
  uint64_t now = baseCycles_ + uint64_t(Seconds() * double(kPitHz));
  if (now > m.cycles) m.cycles = now;
}

void TerminalHost::CheckSignals() {
  int sig = pendingStop_ ? pendingStop_ : TakeStopSignal();
  pendingStop_ = 0;
  if (sig == SIGINT) throw RunEnded{0};  // Ctrl+C is Ctrl+Break: the program ends
  if (sig != 0) throw RunEnded{128 + sig};
}

void TerminalHost::Service(Machine& m, bool& gotInput) {
  UpdateClock(m);
  CheckSignals();
  TakeInput(m, gotInput);
  nextInputPoll_ = Seconds() + kInputPollSeconds;
  feed_->ActOnDue(m);
}

void TerminalHost::TakeInput(Machine& m, bool& gotInput) {
  burstPresses_ = 0;
  for (const InputEvent& e : DecodeInput(ReadCursesBurst(stdscr))) Apply(m, e, gotInput);
}

void TerminalHost::Apply(Machine& m, const InputEvent& e, bool& gotInput) {
  switch (e.kind) {
    case InputEvent::Key:
      m.keyFlags = uint8_t((m.keyFlags & ~(kShiftLeft | kShiftRight)) | (e.key.shift ? kShiftLeft : 0));
      PushKey(m, e.key.scan, e.key.ch);
      gotInput = true;
      break;
    case InputEvent::Mouse:
      if (!m.mouse.installed) break;
      ApplyMouse(m, e.mouse);
      gotInput = true;
      break;
    case InputEvent::Break:
      throw RunEnded{0};
    case InputEvent::Resize:
      refresh();  // curses redraws its own idea of the screen first
      Measure();
      ForgetShown(shown_);
      break;
  }
}

void TerminalHost::ApplyMouse(Machine& m, const MouseReport& r) {
  int row = Clamp(r.row - 1 - geometry_.top, 0, kScreenRows - 1);
  int col = Clamp(r.col - 1 - geometry_.left, 0, kScreenCols - 1);
  MouseMoved(m, col * 8, row * 8);
  if (r.press) {
    buttons_ |= r.button;
    burstPresses_ |= r.button;
  }
  if (r.release && (burstPresses_ & r.button)) {
    // A click that came whole: the button comes up once the program has
    // read the mouse, so that a program polling the buttons sees it.
    MouseButtons(m, buttons_);
    m.mouse.releaseAfterRead |= r.button;
    buttons_ &= uint16_t(~r.button);
    pointerSeen_ = true;
    return;
  }
  if (r.release) buttons_ &= uint16_t(~r.button);
  if (!r.press && !r.release && r.button == 0) buttons_ = 0;  // moved with none held
  MouseButtons(m, uint16_t(buttons_ | (m.mouse.buttons & m.mouse.releaseAfterRead)));
  pointerSeen_ = true;
}

void TerminalHost::Present(Machine& m, bool force) {
  if (!geometry_.fits) WaitForRoom(m);
  double now = Seconds();
  ComposeOptions co;
  co.blinkOn = BlinkPhaseOn(now);
  co.ice = options_.ice;
  co.showPointer = pointerSeen_;
  TermFrame frame = ComposeFrame(m, co);
  blinking_ = frame.anyBlink;
  if (!force && now < nextFrameAt_) {
    dirty_ = FrameDiffers(shown_, frame, geometry_);
    return;
  }
  std::string bytes = EncodeFrame(shown_, frame, geometry_, config_);
  dirty_ = false;
  if (bytes.empty()) return;
  Write(bytes);
  nextFrameAt_ = now + kFrameSeconds;
}

// The show waits, its clock held, until the terminal is large enough.
void TerminalHost::WaitForRoom(Machine& m) {
  Clock::time_point from = Clock::now();
  while (!geometry_.fits) {
    Write(EncodeTooSmall(shown_, geometry_, config_));
    SleepOnTerminal(kForever);
    bool got = false;
    CheckSignals();
    TakeInput(m, got);
  }
  held_ += Clock::now() - from;
}

double TerminalHost::SleepFor(Machine& m, const WaitRequest& request) const {
  double seconds = kForever;
  auto until = [&m](uint64_t at) {
    return at <= m.cycles ? 0.0 : double(at - m.cycles) / double(kPitHz);
  };
  if (request.hasDeadline) seconds = until(request.deadline);
  if (auto next = feed_->NextTimedAt(m)) seconds = std::min(seconds, until(*next));
  double now = Seconds();
  if (dirty_) seconds = std::min(seconds, std::max(0.0, nextFrameAt_ - now));
  if (blinking_) seconds = std::min(seconds, SecondsToBlinkChange(now));
  return seconds;
}

void TerminalHost::SleepOnTerminal(double seconds) const {
  pollfd p{in_, POLLIN, 0};
  if (std::isinf(seconds)) {
    ppoll(&p, 1, nullptr, nullptr);
    return;
  }
  double whole = std::floor(seconds);
  timespec ts{time_t(whole), long(std::ceil((seconds - whole) * 1e9))};
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec++;
    ts.tv_nsec -= 1000000000L;
  }
  ppoll(&p, 1, &ts, nullptr);
}

void TerminalHost::Wait(Machine& m, const WaitRequest& request) {
  Begin(m);
  bool got = false;
  Service(m, got);
  if (request.forInput && (got || KeyWaiting(m) || feed_->ActOnUntimed(m))) {
    Present(m, false);
    return;
  }
  for (;;) {
    UpdateClock(m);
    if (request.hasDeadline && m.cycles >= request.deadline) break;
    Present(m, false);
    SleepOnTerminal(SleepFor(m, request));
    std::optional<uint64_t> due = feed_->NextTimedAt(m);
    got = false;
    Service(m, got);
    bool fed = due && *due <= m.cycles;
    if (request.forInput && (got || fed)) break;
    if (!request.forInput && !request.hasDeadline) break;
  }
  Present(m, false);
}

void TerminalHost::Sync(Machine& m) {
  Begin(m);
  UpdateClock(m);
  if (Seconds() >= nextInputPoll_) {
    bool got = false;
    Service(m, got);
  } else {
    feed_->ActOnDue(m);
  }
  // A program that polls without waiting is looked at once a frame.
  double now = Seconds();
  if (now >= nextFrameAt_ && now >= nextSyncLook_) {
    Present(m, false);
    nextSyncLook_ = now + kFrameSeconds;
  }
}

int TerminalHost::RunChild(Machine& m, const std::string& commandLine) {
  Begin(m);
  std::string shell = CommandInterpreter();
  std::string line = PrepareCommandLine(m.dos, commandLine);
  Write(kModesOff);
  endwin();
  std::fflush(nullptr);
  int status = -1;
  pid_t pid = fork();
  if (pid == 0) {
    execl(shell.c_str(), shell.c_str(), "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) {
    // Ctrl+C in the child is the child's; the show goes on.
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    if (WIFEXITED(ws) && WEXITSTATUS(ws) != 127) status = WEXITSTATUS(ws);
  }
  int sig = TakeStopSignal();
  if (sig != 0 && sig != SIGINT) pendingStop_ = sig;
  refresh();  // curses takes the terminal back
  EnterModes();
  Measure();
  Present(m, true);
  return status;
}

}  // namespace

std::unique_ptr<Host> MakeTerminalHost(const CommonOptions& options,
                                       std::unique_ptr<FeedPlayer> feed) {
  auto host = std::make_unique<TerminalHost>(options, std::move(feed));
  std::string error;
  if (!host->Start(error)) {
    std::cerr << "terminal: " << error << "\n";
    return nullptr;
  }
  return host;
}

}  // namespace pav
