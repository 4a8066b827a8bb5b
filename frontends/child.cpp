// SPDX-License-Identifier: MIT
// The child program: fork, the command interpreter's -c, and wait, with
// the parent's screen handed over through a temporary screen file.
#include "frontends/child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "console/screenfile.h"
#include "frontends/programs.h"
#include "frontends/sinks.h"
#include "machine/new_files.h"

namespace pav {

namespace {

constexpr const char* kScreenVariable = "PAVOLIN_SCREEN";
constexpr const char* kDisplayVariable = "PAVOLIN_DISPLAY";

constexpr const char* kSoundVariable = "PAVOLIN_SOUND";

// Writes the displayed screen to a fresh temporary file; its path or "".
std::string ShareScreen(const Machine& m) {
  std::string path = NewTemporaryFile("pavolin-screen"), error;
  if (path.empty()) return "";
  if (!WriteScreenDump(m, path, error)) {
    unlink(path.c_str());
    return "";
  }
  return path;
}

// The child's speaker changes into the parent's listeners, each at the
// parent's time it happened; the parent's clock is moved on to the
// child's end.
// Only the records hear it: the child has played it live itself.
void NoteChildSpeaker(const Machine& m, const Speaker& before) {
  if (!SpeakerChangeHeard(before, m.speaker)) return;
  for (auto& listener : m.speakerListeners) listener(m);
}

void PlayChildSound(Machine& m, const ChildProgram& child) {
  std::FILE* f = child.soundFile.empty() ? nullptr : std::fopen(child.soundFile.c_str(), "r");
  if (!f) return;
  const uint64_t before = m.cycles;
  Speaker parent = m.speaker, shown = m.speaker;
  uint64_t end = 0;
  char line[128];
  for (int n = 0; n < 1000000 && std::fgets(line, sizeof line, f); ++n) {
    unsigned long long at = 0;
    unsigned divisor = 0;
    Speaker next = shown;
    if (std::sscanf(line, "end %llu", &at) == 1) {
      end = at;
      continue;
    }
    if (std::sscanf(line, "%llu on %u", &at, &divisor) == 2) {
      next.divisor = uint16_t(divisor);
      next.port61 = 3;
    } else if (std::sscanf(line, "%llu off", &at) == 1) {
      next.port61 = 0;
    } else {
      continue;
    }
    m.cycles = child.startCycles + at;
    m.speaker = next;
    NoteChildSpeaker(m, shown);
    shown = next;
  }
  std::fclose(f);
  m.cycles = std::max({before, m.cycles, child.startCycles + end});
  m.speaker = parent;
  NoteChildSpeaker(m, shown);  // the parent's own state again, if the child left another
}

}  // namespace

ChildProgram StartChild(Machine& m, const std::string& commandLine, const std::string& display,
                        const ChildEnvironment& more) {
  ChildProgram child;
  std::string shell = CommandInterpreter();
  std::string line = PrepareCommandLine(m.dos, commandLine);
  child.screenFile = ShareScreen(m);
  child.soundFile = NewTemporaryFile("pavolin-sound");
  child.startCycles = m.cycles;
  std::string dir = m.dos.files ? m.dos.files->HostDirectory() : "";
  std::fflush(nullptr);
  child.pid = fork();
  if (child.pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    if (!child.screenFile.empty()) setenv(kScreenVariable, child.screenFile.c_str(), 1);
    if (!child.soundFile.empty()) setenv(kSoundVariable, child.soundFile.c_str(), 1);
    if (!display.empty()) setenv(kDisplayVariable, display.c_str(), 1);
    for (const auto& [name, value] : more) setenv(name.c_str(), value.c_str(), 1);
    execl(shell.c_str(), shell.c_str(), "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child.pid < 0) {
    if (!child.screenFile.empty()) unlink(child.screenFile.c_str());
    if (!child.soundFile.empty()) unlink(child.soundFile.c_str());
  }
  return child;
}

int EndChild(Machine& m, ChildProgram& child, int rawStatus) {
  if (child.pid >= 0) PlayChildSound(m, child);
  for (std::string* file : {&child.screenFile, &child.soundFile}) {
    if (!file->empty()) unlink(file->c_str());
    file->clear();
  }
  if (child.pid < 0 || !WIFEXITED(rawStatus) || WEXITSTATUS(rawStatus) == 127) return -1;
  return WEXITSTATUS(rawStatus);
}

int RunCommandInterpreter(Machine& m, const std::string& commandLine, const std::string& display,
                          const ChildEnvironment& more) {
  ChildProgram child = StartChild(m, commandLine, display, more);
  if (child.pid < 0) return EndChild(m, child, 0);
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
  return EndChild(m, child, status);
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

std::unique_ptr<SoundForParent> SoundForParent::Take(Machine& m) {
  const char* path = std::getenv(kSoundVariable);
  std::string file = path ? path : "";
  unsetenv(kSoundVariable);  // the child's own children hand theirs to it
  std::FILE* f = file.empty() ? nullptr : std::fopen(file.c_str(), "a");
  if (!f) return nullptr;
  std::unique_ptr<SoundForParent> sound(new SoundForParent(f));
  SoundForParent* self = sound.get();
  self->last_ = m.speaker;
  m.speakerListeners.push_back([self](const Machine& mm) { self->Note(mm); });
  return sound;
}

SoundForParent::~SoundForParent() {
  if (f_) std::fclose(f_);
}

void SoundForParent::Note(const Machine& m) {
  if (!f_) return;
  unsigned long long at = m.cycles - m.startCycles;
  if (SpeakerSounding(m.speaker)) {
    std::fprintf(f_, "%llu on %u\n", at, unsigned(m.speaker.divisor));
  } else {
    std::fprintf(f_, "%llu off\n", at);
  }
  last_ = m.speaker;
}

void SoundForParent::End(const Machine& m) {
  if (!f_) return;
  std::fprintf(f_, "end %llu\n", static_cast<unsigned long long>(m.cycles - m.startCycles));
  std::fclose(f_);
  f_ = nullptr;
}

}  // namespace pav
