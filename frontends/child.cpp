// The child program: fork, the command interpreter's -c, and wait, with
// the parent's screen handed over through a temporary screen file.
#include "frontends/child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "console/screenfile.h"
#include "frontends/programs.h"

namespace pav {

namespace {

constexpr const char* kScreenVariable = "PAVOLIN_SCREEN";
constexpr const char* kDisplayVariable = "PAVOLIN_DISPLAY";

// Writes the displayed screen to a fresh temporary file; its path or "".
std::string ShareScreen(const Machine& m) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pavolin-screen-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return "";
  close(fd);
  std::string path = name.data();
  if (!DumpScreen(m, path)) {
    unlink(path.c_str());
    return "";
  }
  return path;
}

}  // namespace

ChildProgram StartChild(Machine& m, const std::string& commandLine, const std::string& display,
                        const ChildEnvironment& more) {
  ChildProgram child;
  std::string shell = CommandInterpreter();
  std::string line = PrepareCommandLine(m.dos, commandLine);
  child.screenFile = ShareScreen(m);
  std::string dir = m.dos.files ? m.dos.files->HostDirectory() : "";
  std::fflush(nullptr);
  child.pid = fork();
  if (child.pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    if (!child.screenFile.empty()) setenv(kScreenVariable, child.screenFile.c_str(), 1);
    if (!display.empty()) setenv(kDisplayVariable, display.c_str(), 1);
    for (const auto& [name, value] : more) setenv(name.c_str(), value.c_str(), 1);
    execl(shell.c_str(), shell.c_str(), "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child.pid < 0 && !child.screenFile.empty()) unlink(child.screenFile.c_str());
  return child;
}

int EndChild(ChildProgram& child, int rawStatus) {
  if (!child.screenFile.empty()) unlink(child.screenFile.c_str());
  child.screenFile.clear();
  if (child.pid < 0 || !WIFEXITED(rawStatus) || WEXITSTATUS(rawStatus) == 127) return -1;
  return WEXITSTATUS(rawStatus);
}

int RunCommandInterpreter(Machine& m, const std::string& commandLine, const std::string& display,
                          const ChildEnvironment& more) {
  ChildProgram child = StartChild(m, commandLine, display, more);
  if (child.pid < 0) return EndChild(child, 0);
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  int status = 0;
  pid_t done;
  while ((done = waitpid(child.pid, &status, 0)) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (done < 0) child.pid = -1;
  return EndChild(child, status);
}

std::string InheritedDisplay() {
  const char* d = std::getenv(kDisplayVariable);
  std::string s = d ? d : "";
  return s == "terminal" || s == "window" || s == "headless" ? s : "";
}

namespace {

constexpr const char* kClockVariable = "PAVOLIN_CLOCK";
constexpr const char* kTicksVariable = "PAVOLIN_MAX_TICKS";
constexpr const char* kWindowVariable = "PAVOLIN_WINDOW";

// The variable's value, taken out of the environment (the child's own
// children get what it hands them).
std::string TakeVariable(const char* name) {
  const char* v = std::getenv(name);
  std::string value = v ? v : "";
  unsetenv(name);
  return value;
}

}  // namespace

ChildEnvironment HeadlessClockFor(const Machine& m, bool realClock, long maxTicks) {
  if (realClock) return {{kClockVariable, "real"}};
  uint32_t h = HundredthsOfDay(m);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02u:%02u:%02u.%02u", h / 360000, h / 6000 % 60, h / 100 % 60, h % 100);
  long left = maxTicks - long(TicksSinceStart(m));
  return {{kClockVariable, clock}, {kTicksVariable, std::to_string(left > 0 ? left : 0)}};
}

bool InheritedClock(std::string& clock, long& maxTicks) {
  std::string c = TakeVariable(kClockVariable), t = TakeVariable(kTicksVariable);
  if (c.empty()) return false;
  clock = c;
  char* end = nullptr;
  long ticks = std::strtol(t.c_str(), &end, 10);
  if (!t.empty() && end && *end == 0 && ticks >= 0) maxTicks = ticks;
  return true;
}

ChildEnvironment WindowPlaceFor(int x, int y, int width, int height) {
  return {{kWindowVariable, std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
                                std::to_string(height)}};
}

bool InheritedWindowPlace(int& x, int& y, int& width, int& height) {
  std::string place = TakeVariable(kWindowVariable);
  int px = 0, py = 0, pw = 0, ph = 0;
  char tail = 0;
  if (place.empty() || std::sscanf(place.c_str(), "%d,%d,%d,%d%c", &px, &py, &pw, &ph, &tail) != 4 || pw <= 0 ||
      ph <= 0) {
    return false;
  }
  x = px;
  y = py;
  width = pw;
  height = ph;
  return true;
}

void TakeOverParentScreen(Machine& m) {
  const char* path = std::getenv(kScreenVariable);
  if (!path || !*path) return;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<uint16_t> cells = DisplayedCells(m);
  DecodeScreenFile(bytes, cells);
  for (size_t i = 0; i < cells.size(); ++i) {
    m.video[2 * i] = uint8_t(cells[i] & 0xFF);
    m.video[2 * i + 1] = uint8_t(cells[i] >> 8);
  }
  unsetenv(kScreenVariable);  // the child's own children get its screen
}

}  // namespace pav
