// SPDX-License-Identifier: MIT
// Taking the terminal and giving it back: curses holds the terminal's
// modes and decodes keys; the screen is written by the frame encoder
// straight to the terminal.  Child programs get the terminal as it was.
#include "frontends/terminal/terminal.h"

#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frontends/child.h"
#include "frontends/displays.h"
#include "frontends/terminal/capabilities.h"
#include "frontends/terminal/cursesinput.h"
#include "frontends/terminal/host.h"
#include "frontends/terminal/tty.h"

namespace pav {

namespace {

constexpr const char* kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1003l\x1b[?1006l";
constexpr const char* kChildVariable = "PAVOLIN_TERMINAL_CHILD";
// Bracketed paste: pasted text comes marked, so that it is typed and never
// taken for keys (frontends/terminal/keymap.h).
constexpr const char* kPasteOn = "\x1b[?2004h";
constexpr const char* kOtherModesOff = "\x1b[?2004l\x1b[?2026l\x1b[0m\x1b[0 q\x1b[?25h";

// Which of the two terminal multiplexers is nearest among the process's
// ancestors: 's' GNU screen, 't' tmux, 0 neither (or no /proc to ask).
char NearestMultiplexer() {
  pid_t pid = getppid();
  for (int depth = 0; depth < 32 && pid > 1; ++depth) {
    std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream comm(proc + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("screen", 0) == 0 || name.rfind("SCREEN", 0) == 0) return 's';
    if (name.rfind("tmux", 0) == 0) return 't';
    std::ifstream stat(proc + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    if (!(rest >> state >> pid)) return 0;
  }
  return 0;
}

// Inside GNU screen, whose windows set STY, and nearer than any tmux (a
// tmux started in screen, or screen started in tmux, keeps the outer
// one's variable).
// Once a program there asks for the mouse, screen holds a lone Escape
// until the next key comes (it might begin a mouse report), so the first
// Escape would not reach the program when it is pressed.  The mouse is
// asked of the terminal outside screen instead, through screen's
// pass-through string; screen then sends on Escape at once, and the
// reports come through as they are.
bool InsideGnuScreen() {
  const char* sty = std::getenv("STY");
  if (!sty || !*sty) return false;
  char nearest = NearestMultiplexer();
  return nearest ? nearest == 's' : !std::getenv("TMUX");
}

std::string MouseBytes(const char* mode) {
  return InsideGnuScreen() ? std::string("\x1bP") + mode + "\x1b\\" : std::string(mode);
}

std::string ModesOff() { return MouseBytes(kMouseOff) + kOtherModesOff; }

// curses decodes typed UTF-8 only in a UTF-8 locale; the screen is
// written in UTF-8 whatever the locale says.
void UseUtf8Input() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (!locale || !std::strstr(nl_langinfo(CODESET), "UTF-8")) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

ColorDepth AutoColorDepth() {
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColorDepth::TrueColor;
  }
  if (tigetflag("RGB") > 0) return ColorDepth::TrueColor;
  return tigetnum("colors") >= 256 ? ColorDepth::Cube256 : ColorDepth::Ansi16;
}

bool TerminalBackend::Start(std::string& error) {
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
  if (const char* child = std::getenv(kChildVariable)) {
    leaveText_ = std::strcmp(child, "1") != 0;
    unsetenv(kChildVariable);  // its own children are its children
  }
  UseUtf8Input();
  // The handlers go in before curses starts, so that curses keeps them.
  ArmTerminalRestore(out_, saved_, ModesOff());
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_) {
    DisarmTerminalRestore();
    error = std::string("curses does not know the terminal type ") + term;
    return false;
  }
  TakeCursesInputModes(stdscr);
  refresh();  // curses takes the screen (alternate screen, cleared)
  if (!ParseColorDepth(options_.colors, config_.depth)) config_.depth = AutoColorDepth();
  ReadCapabilities(config_);
  SetTerminalModes(UndoBytes(), TermString("smcup") + TermString("smkx") + kPasteOn +
                                    (options_.noMouse ? "" : MouseBytes(kMouseOn)));
  EnterModes();
  Measure();
  return true;
}

std::string TerminalBackend::UndoBytes() const {
  return ModesOff() + TermString("rmkx") + TermString("rmcup");
}

void TerminalBackend::EnterModes() {
  Write(kPasteOn);
  if (!options_.noMouse) Write(MouseBytes(kMouseOn));
  decode_ = DecodeState{};  // a paste cut off by a child program is over
  ForgetShown(shown_);
}

void TerminalBackend::GiveBack() {
  if (!screen_) return;
  Write(ModesOff());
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
void TerminalBackend::LeaveText() {
  if (!machine_ || !leaveText_) return;
  std::vector<uint16_t> cells = DisplayedCells(*machine_);
  int lastRow = std::clamp(machine_->cursorPos[machine_->activePage & 7] >> 8, 0, kScreenRows - 1);
  std::vector<std::string> lines;
  for (int r = 0; r <= lastRow; ++r) lines.push_back(RowText(cells, r));
  size_t first = 0, last = lines.size();
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;
  std::string text;
  for (size_t i = first; i < last; ++i) text += lines[i] + "\n";
  Write(text);
}

void TerminalBackend::Measure() {
  winsize ws{};
  int rows = LINES, cols = COLS;
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
  geometry_ = PlaceScreen(rows, cols);
}

void TerminalBackend::Write(const std::string& bytes) {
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

int TerminalBackend::RunChild(Machine& m, const ChildCommand& command,
                              const std::function<void()>& presentNow) {
  Write(ModesOff());
  endwin();
  // A child on this frontend leaves no text behind: this screen comes back.
  setenv(kChildVariable, "1", 1);
  // Ctrl+Z stops the child and the frontend together, the terminal as the
  // child has it.
  struct sigaction usual {}, oldSuspend {};
  usual.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &usual, &oldSuspend);
  int status = RunChildCommand(m, command, std::string(kTerminalDisplay));
  sigaction(SIGTSTP, &oldSuspend, nullptr);
  unsetenv(kChildVariable);
  refresh();  // curses takes the terminal back
  EnterModes();
  Measure();
  presentNow();
  return status;
}

std::unique_ptr<Host> MakeTerminalHost(const CommonOptions& options, std::unique_ptr<FeedPlayer> feed,
                                       std::unique_ptr<SpeakerOutput> sound) {
  auto backend = std::make_unique<TerminalBackend>(options);
  std::string error;
  if (!backend->Start(error)) {
    std::cerr << "terminal: " << error << "\n";
    return nullptr;
  }
  return std::make_unique<RealTimeHost>(std::move(backend), std::move(feed), std::move(sound));
}

}  // namespace pav
