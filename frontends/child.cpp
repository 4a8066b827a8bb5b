// SPDX-License-Identifier: MIT
// The child program: fork, exec (a program by its argument vector, a RUN
// line through the command interpreter's -c) and wait, with the parent's
// screen handed over through a temporary screen file.
#include "frontends/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/screen_file.h"
#include "frontends/displays.h"
#include "frontends/programs.h"
#include "frontends/sinks.h"
#include "frontends/stop_signals.h"
#include "host/posix/new_files.h"
#include "host/posix/read_files.h"

namespace pav {

namespace {

// Starts child programs through the command interpreter and carries state between parent and child
// in environment variables and two temporary files. On the parent's side StartChild writes the
// screen and forks, and EndChild replays the speaker changes the child wrote, then removes both
// files; every started child needs that second call. On the child's side the start-up functions
// read the variables, mostly removing them so that they do not leak into its own children. Times
// in the sound file are cycles since the child's start, which the parent adds to its own clock at
// the fork.
constexpr const char* kScreenVariable = "PAVOLIN_SCREEN";
constexpr const char* kDisplayVariable = "PAVOLIN_DISPLAY";

constexpr const char* kSoundVariable = "PAVOLIN_SOUND";

// Writes the displayed screen to a fresh temporary file; its path or "".
std::string ShareScreen(const Machine& m) {
  std::string path = NewTemporaryFile("pavolin-screen"), error;
  if (path.empty()) return "";
  if (!WriteScreenDump(m, path, error)) {
    // The file already exists at this point, so a failed dump must not leave it behind. With ""
    // the child simply starts without the variable.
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
  // The caller has already put the new state in m.speaker; a change that makes no audible
  // difference is not passed on.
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
  // The count bounds the work on an endless or runaway file to a million lines.
  for (int n = 0; n < 1000000 && std::fgets(line, sizeof line, f); ++n) {
    unsigned long long at = 0;
    unsigned divisor = 0;
    Speaker next = shown;
    if (std::sscanf(line, "end %llu", &at) == 1) {
      end = at;
      continue;
    }
    // "1200 on 1193" gives both numbers; "1200 off" stops at the second letter of the word with
    // only one, and falls to the next test. With startCycles at 50000 the first is heard at cycle
    // 51200 with divisor 1193.
    if (std::sscanf(line, "%llu on %u", &at, &divisor) == 2) {
      next.divisor = uint16_t(divisor);
      next.port61 = 3;
    } else if (std::sscanf(line, "%llu off", &at) == 1) {
      // The divisor stays that of the last sounding state.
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
  // The clock must not run backwards, so the latest time wins. Started at 1000, with the last
  // change at 300 and "end 900", it goes to 1900; without an end line it stays at 1300. A parent
  // clock already past that is kept.
  m.cycles = std::max({before, m.cycles, child.startCycles + end});
  m.speaker = parent;
  NoteChildSpeaker(m, shown);  // the parent's own state again, if the child left another
}

// What the child execs: the program's path, its argument vector and its
// environment, with the words to say when it cannot be started.
struct ExecPlan {
  std::string path;
  std::vector<std::string> args, env;
  std::string cannot;  // "NAME: not found\n" and the like, for its stderr
  std::vector<char*> argv, envp;
};

// The plan is filled in place: argv and envp point into its own strings.
void PlanExec(const Dos& dos, const ChildCommand& command, const ChildEnvironment& handed,
              ExecPlan& plan) {
  if (command.words.empty()) {
    plan.path = CommandInterpreter();
    plan.args = {plan.path, "-c", PrepareCommandLine(dos, command.line)};
    plan.cannot = plan.path + ": cannot be started\n";
  } else {
    const std::string& name = command.words.front();
    plan.path = FindProgram(dos, name);
    if (plan.path.empty() && name.find('/') != std::string::npos) plan.path = name;
    plan.args = command.words;
    if (!plan.path.empty()) plan.args.front() = plan.path;
    plan.cannot = name + (plan.path.empty() ? ": not found\n" : ": cannot be started\n");
  }
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool replaced =
        std::any_of(handed.begin(), handed.end(), [&](const auto& v) { return v.first == name; });
    if (!replaced) plan.env.push_back(entry);
  }
  for (const auto& [name, value] : handed) plan.env.push_back(name + "=" + value);
  for (std::string& a : plan.args) plan.argv.push_back(a.data());
  plan.argv.push_back(nullptr);
  for (std::string& e : plan.env) plan.envp.push_back(e.data());
  plan.envp.push_back(nullptr);
}

// In the child: execs the plan, or says why not and ends as a shell does
// for a command it cannot run.
[[noreturn]] void ExecPlanned(const ExecPlan& plan) {
  if (!plan.path.empty()) execve(plan.path.c_str(), plan.argv.data(), plan.envp.data());
  ssize_t ignored = write(STDERR_FILENO, plan.cannot.data(), plan.cannot.size());
  (void)ignored;
  _exit(127);
}

}  // namespace

ChildProgram StartChild(Machine& m, const ChildCommand& command, const std::string& display,
                        const ChildEnvironment& more) {
  ChildProgram child;
  ChildEnvironment handed = more;
  child.screenFile = ShareScreen(m);
  child.soundFile = NewTemporaryFile("pavolin-sound");
  if (!child.screenFile.empty()) handed.emplace_back(kScreenVariable, child.screenFile);
  if (!child.soundFile.empty()) handed.emplace_back(kSoundVariable, child.soundFile);
  if (!display.empty()) handed.emplace_back(kDisplayVariable, display);
  child.startCycles = m.cycles;
  // Everything the child needs is made here: between fork and exec only
  // system calls are safe while other threads (the sound's) run.
  ExecPlan plan;
  PlanExec(m.dos, command, handed, plan);
  std::string dir = m.dos.files ? m.dos.files->HostDirectory() : "";
  if (command.output) {
    child.output = command.output;
    child.outputFile = NewTemporaryFile("pavolin-output");
  }
  int output = child.outputFile.empty()
                   ? -1
                   : open(child.outputFile.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  child.ownGroup = display != kTerminalDisplay;
  std::fflush(nullptr);
  child.pid = fork();
  if (child.pid == 0) {
    if (child.ownGroup) setpgid(0, 0);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    if (output >= 0) {
      dup2(output, STDOUT_FILENO);
      dup2(output, STDERR_FILENO);
    }
    ExecPlanned(plan);
  }
  if (output >= 0) close(output);
  if (child.pid > 0 && child.ownGroup) setpgid(child.pid, child.pid);  // whichever of the two runs first
  if (child.pid < 0) {
    if (!child.screenFile.empty()) unlink(child.screenFile.c_str());
    if (!child.soundFile.empty()) unlink(child.soundFile.c_str());
  }
  return child;
}

int EndChild(Machine& m, ChildProgram& child, int rawStatus) {
  if (child.pid >= 0) PlayChildSound(m, child);
  if (!child.outputFile.empty()) {
    std::ifstream in(child.outputFile, std::ios::binary);
    child.output->assign(std::istreambuf_iterator<char>(in), {});
  }
  for (std::string* file : {&child.screenFile, &child.soundFile, &child.outputFile}) {
    if (!file->empty()) unlink(file->c_str());
    file->clear();
  }
  if (child.pid < 0 || !WIFEXITED(rawStatus) || WEXITSTATUS(rawStatus) == 127) return -1;
  return WEXITSTATUS(rawStatus);
}

void PassStopSignalOn(ChildProgram& child) {
  const int sig = PendingStopSignal();
  if (sig == 0 || child.stopPassedOn || child.pid <= 0) return;
  kill(child.ownGroup ? -child.pid : child.pid, sig);
  child.stopPassedOn = true;
}

namespace {

// The signal may be taken by any thread, so the wait watches the stop
// signals' pipe beside the child rather than count on an interrupted call.
pid_t WaitForChild(ChildProgram& child, int& status) {
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
  pid_t done = 0;
  while ((done = waitpid(child.pid, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
    PassStopSignalOn(child);
    pollfd watch[2] = {{ended, POLLIN, 0}, {child.stopPassedOn ? -1 : StopSignalFd(), POLLIN, 0}};
    poll(watch, 2, ended < 0 ? 50 : -1);
  }
  if (ended >= 0) close(ended);
  return done;
}

}  // namespace

int RunChildCommand(Machine& m, const ChildCommand& command, const std::string& display,
                    const ChildEnvironment& more) {
  ChildProgram child = StartChild(m, command, display, more);
  if (child.pid < 0) return EndChild(m, child, 0);
  // Ctrl+C on the terminal reaches a child in the parent's group by
  // itself, and ends only the child then; a child of its own group gets
  // it passed on instead.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  if (!child.ownGroup) {
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
  }
  int status = 0;
  pid_t done = WaitForChild(child, status);
  if (!child.ownGroup) {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
  }
  if (done < 0) child.pid = -1;
  return EndChild(m, child, status);
}

std::string InheritedDisplay() {
  const char* d = std::getenv(kDisplayVariable);
  return d ? d : "";
}

namespace {

constexpr const char* kClockVariable = "PAVOLIN_CLOCK";
constexpr const char* kTicksVariable = "PAVOLIN_MAX_TICKS";
constexpr const char* kWindowVariable = "PAVOLIN_WINDOW";

// The variable's value, taken out of the environment (the child's own
// children get what it hands them).
std::string TakeVariable(const char* name) {
  const char* v = std::getenv(name);
  // Copied before unsetenv, after which the pointer from getenv may no longer be valid.
  std::string value = v ? v : "";
  unsetenv(name);
  return value;
}

}  // namespace

ChildEnvironment HeadlessClockFor(const Machine& m, bool realClock, long maxTicks) {
  if (realClock) return {{kClockVariable, "real"}};
  uint32_t h = HundredthsOfDay(m);
  char clock[16];
  // 8637050 hundredths give 23 hours, 59 minutes, 30 seconds and 50 hundredths: "23:59:30.50".
  std::snprintf(clock, sizeof clock, "%02u:%02u:%02u.%02u", h / 360000, h / 6000 % 60, h / 100 % 60, h % 100);
  long left = maxTicks - long(TicksSinceStart(m));
  // A limit of 500 with 100 ticks used hands on 400. An overrun gives 0, since InheritedClock does
  // not accept a negative count.
  return {{kClockVariable, clock}, {kTicksVariable, std::to_string(left > 0 ? left : 0)}};
}

bool InheritedClock(std::string& clock, long& maxTicks) {
  std::string c = TakeVariable(kClockVariable), t = TakeVariable(kTicksVariable);
  if (c.empty()) return false;
  clock = c;
  char* end = nullptr;
  long ticks = std::strtol(t.c_str(), &end, 10);
  // A missing count, or one with other text behind the number, leaves the caller's limit alone.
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
  // The extra %c catches anything after the fourth number: "1,2,3,4,5" converts five items and is
  // refused. The caller's values are written only once everything has passed.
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
  // The variable could name anything: a device, a pipe, a huge file.  The
  // parent writes one screen; what is not one is not taken.
  std::vector<uint8_t> bytes;
  if (ReadFileBytes(path, kScreenFileBytes, bytes) != ReadResult::Ok) bytes.clear();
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
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<SoundForParent> sound(new SoundForParent(f));
  SoundForParent* self = sound.get();
  self->last_ = m.speaker;
  // The object's address stays the same when the unique_ptr moves, but it must outlive the
  // listener; FinishRecords clears the list for that reason. Changes replayed from this program's
  // own children come through here too, and so reach the parent.
  m.speakerListeners.push_back([self](const Machine& mm) { self->Note(mm); });
  return sound;
}

SoundForParent::~SoundForParent() {
  if (f_) std::fclose(f_);
}

void SoundForParent::Note(const Machine& m) {
  if (!f_) return;
  // Relative to the run's start, because the parent's clock has another origin: cycle 2200 of a
  // run begun at 1000 is written as 1200.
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
  // Stops later changes from being written after the end line, and the destructor from closing the
  // file twice.
  f_ = nullptr;
}

}  // namespace pav
