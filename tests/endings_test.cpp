// SPDX-License-Identifier: MIT
// Endings a script can tell apart, run as users run the programs: a stop
// signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) ends every program with 128 + its
// number, headless and in a window, through the normal ending, so that the
// recordings made so far are complete and kept and no scratch file is
// left; an error stop says where the show stopped on stderr in every
// display; arguments a program does not take are a bad command line.
// (The terminal's ways out are frontends/terminal/terminal_tmux_test.cpp's.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "frontends/window/xvfb_testing.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

// A program started in its own directory, its stderr in a pipe.
struct Started {
  pid_t pid = -1;
  int err = -1;
};

Started Start(const fs::path& dir, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {}) {
  Started s;
  int fds[2];
  if (pipe(fds) != 0) return s;
  s.pid = fork();
  if (s.pid == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    for (const std::string& e : env) {  // NAME=VALUE, or NAME= to take NAME away
      if (e.back() == '=') {
        unsetenv(e.substr(0, e.size() - 1).c_str());
      } else {
        putenv(const_cast<char*>(e.c_str()));
      }
    }
    alarm(60);  // nothing here may hang
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  s.err = fds[0];
  return s;
}

struct Ended {
  int status = -1;  // the exit status; 1000 + N when signal N killed it
  std::string err;
};

Ended Finish(Started& s) {
  Ended e;
  char buf[4096];
  for (ssize_t n; (n = read(s.err, buf, sizeof buf)) > 0;) e.err.append(buf, size_t(n));
  close(s.err);
  int raw = 0;
  waitpid(s.pid, &raw, 0);
  e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
  return e;
}

bool WaitFor(const fs::path& file, double seconds = 30) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!fs::exists(file) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fs::exists(file);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

class Endings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(BuiltProgram("pavply"))) GTEST_SKIP() << "the programs are not built";
    dir_ = scratch_.path;
    std::ofstream(dir_ / "A.utf8", std::ios::binary) << "A screen\n";
    Output made = RunShell(Quote(BuiltProgram("pavconv").string()) + " " + Quote((dir_ / "A.utf8").string()) +
                           " " + Quote((dir_ / "A.SCR").string()));
    ASSERT_EQ(made.status, 0);
    // A slide, a sound, then a long wait for the signal to come in.
    std::ofstream(dir_ / "S.SPT", std::ios::binary) << "LOAD A.SCR 1\r\nSOUND 2\r\nDELAY 99\r\nPAUSE\r\n";
  }
  std::vector<std::string> Program(const std::string& name, std::vector<std::string> args) const {
    args.insert(args.begin(), BuiltProgram(name).string());
    return args;
  }
  // Files the runs left that are no one's: scratch files of unfinished
  // outputs.
  std::vector<std::string> Scratch() const {
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      std::string name = e.path().filename().string();
      if (name.find(".new-") != std::string::npos) left.push_back(name);
    }
    return left;
  }
  // Starts the program, waits until its feed has written READY.SCR (the run
  // is under way), sends the signal and lets it end.
  Ended Interrupted(const std::vector<std::string>& args, int sig, const std::vector<std::string>& env = {}) {
    fs::remove(dir_ / "READY.SCR");
    Started s = Start(dir_, args, env);
    EXPECT_TRUE(WaitFor(dir_ / "READY.SCR")) << "the run did not get under way";
    kill(s.pid, sig);
    return Finish(s);
  }
  // The recording is whole (the GIF has its trailer, the cast its header,
  // the frames their list), so are the WAV (its sizes the file's), the
  // records and the dump; no scratch file is left.
  void ExpectRecordsKept(const std::string& recording) {
    if (recording == "rec.gif") {
      std::string gif = ReadAll(dir_ / recording);
      ASSERT_GT(gif.size(), 13u);
      EXPECT_EQ(gif.substr(0, 6), "GIF89a");
      EXPECT_EQ(gif.back(), ';') << "the GIF trailer";
    } else if (recording == "rec.cast") {
      EXPECT_EQ(ReadAll(dir_ / recording).rfind("{\"version\": 2", 0), 0u);
    } else {
      EXPECT_NE(ReadAll(dir_ / recording / "frames.ffconcat").find("frame00001.png"), std::string::npos);
    }
    std::string wav = ReadAll(dir_ / "rec.wav");
    ASSERT_GT(wav.size(), 80u);
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8) << "the RIFF size";
    EXPECT_EQ(Le32(wav, 76), wav.size() - 80) << "the data size";
    EXPECT_GT(wav.size(), 80u + 2 * 4410) << "the sound up to the signal";
    EXPECT_NE(ReadAll(dir_ / "trace.txt").find("effect 1"), std::string::npos);
    EXPECT_NE(ReadAll(dir_ / "sound.log").find(" on "), std::string::npos);
    EXPECT_EQ(fs::file_size(dir_ / "end.scr"), 4007u);
    EXPECT_EQ(Scratch(), std::vector<std::string>{});
  }
  // A run of the show with every record, and the recording given.
  std::vector<std::string> Recorded(const std::string& display, const std::string& recording) const {
    return Program("pavply", {display, "--no-title", "--record=" + recording, "--wav=rec.wav", "--trace=trace.txt",
                              "--sound-log=sound.log", "--dump=end.scr", "--keys=+20 snap:READY.SCR", "S.SPT"});
  }
  // A stop signal that comes while a RUN child runs is the child's too
  // (and its own children's): the show does not wait for the child to end
  // by itself (here in a minute).
  void ExpectRunChildEnded(const std::string& display, const std::vector<std::string>& env = {}) {
    std::ofstream(dir_ / "WAITER", std::ios::binary)
        << "#!/bin/sh\ntrap 'touch GOT.TERM; exit 0' TERM\ntouch READY.SCR\n"
           "i=0; while [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n";
    fs::permissions(dir_ / "WAITER", fs::perms::owner_all);
    std::ofstream(dir_ / "R.SPT", std::ios::binary) << "LOAD A.SCR 1\r\nRUN ./WAITER\r\nPAUSE\r\n";
    fs::remove(dir_ / "GOT.TERM");
    Ended ended = Interrupted(Program("pavply", {display, "--clock=real", "--no-title", "R.SPT"}), SIGTERM, env);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.err;
    EXPECT_TRUE(fs::exists(dir_ / "GOT.TERM")) << "the child was not told";
  }
  // Each signal with another kind of recording.
  struct SignalCase {
    int sig;
    const char* recording;
  };
  static constexpr SignalCase kSignals[] = {
      {SIGINT, "rec.gif"}, {SIGTERM, "rec.cast"}, {SIGHUP, "frames/"}, {SIGQUIT, "rec.gif"}};
  ScratchDir scratch_{"pavend"};
  fs::path dir_;
};

TEST_F(Endings, AStopSignalEndsAHeadlessRunWithItsRecordingsKept) {
  for (const SignalCase& c : kSignals) {
    SCOPED_TRACE(strsignal(c.sig));
    std::vector<std::string> args = Recorded("--display=headless", c.recording);
    args.insert(args.begin() + 1, "--clock=real");
    Ended ended = Interrupted(args, c.sig);
    EXPECT_EQ(ended.status, 128 + c.sig) << ended.err;
    ExpectRecordsKept(c.recording);
  }
}

TEST_F(Endings, EveryProgramOnTheMachineEndsOnAStopSignal) {
  const std::vector<std::string> run = {"--display=headless", "--clock=real", "--max-ticks=9000000",
                                        "--keys=+10 snap:READY.SCR +5000000 x"};
  const struct {
    const char* program;
    std::vector<std::string> args;
  } cases[] = {
      {"pavply", {"S.SPT"}},
      {"pavdesk", {"S.SPT"}},
      {"pavstor", {}},
      {"pavtun1", {"--wav=tune.wav"}},
      {"pavtun3", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    std::vector<std::string> args = run;
    args.insert(args.end(), c.args.begin(), c.args.end());
    Ended ended = Interrupted(Program(c.program, args), SIGTERM);
    EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.err;
  }
  EXPECT_GT(fs::file_size(dir_ / "tune.wav"), 80u);
  EXPECT_EQ(Scratch(), std::vector<std::string>{});
}

TEST_F(Endings, AStopSignalDuringARunChildEndsTheChildAndTheShow) { ExpectRunChildEnded("--display=headless"); }

// A window ends on a stop signal as the terminal does; SDL would have
// turned SIGINT and SIGTERM into a window closed (status 0), or missed them
// while asleep.
class WindowEndings : public Endings {
 protected:
  static void SetUpTestSuite() {
    if (testing::OnPath("Xvfb")) ready_ = testing::StartXvfb(x_, 1024, 768);
  }
  static void TearDownTestSuite() { testing::StopXvfb(x_); }
  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "Xvfb is not installed";
    Endings::SetUp();
    display_ = "DISPLAY=" + x_.name;
  }
  std::vector<std::string> Env() const { return {display_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}; }
  static testing::XDisplay x_;
  static bool ready_;
  std::string display_;
};

testing::XDisplay WindowEndings::x_;
bool WindowEndings::ready_ = false;

TEST_F(WindowEndings, AStopSignalEndsAWindowWithItsRecordingsKept) {
  for (const SignalCase& c : kSignals) {
    SCOPED_TRACE(strsignal(c.sig));
    Ended ended = Interrupted(Recorded("--display=window", c.recording), c.sig, Env());
    EXPECT_EQ(ended.status, 128 + c.sig) << ended.err;
    ExpectRecordsKept(c.recording);
  }
}

TEST_F(WindowEndings, AStopSignalDuringARunChildEndsTheChildAndTheShow) {
  ExpectRunChildEnded("--display=window", Env());
}

// An error stop is said on stderr, after the display is given back, with
// the script and the line it stopped on.
TEST_F(WindowEndings, AnErrorStopIsSaidOnStderrInEveryDisplay) {
  std::ofstream(dir_ / "E.SPT", std::ios::binary) << "CLS\r\nLOAD NOPE.SCR 1\r\n";
  std::ofstream(dir_ / "F.SPT", std::ios::binary) << "CLS\r\n\r\nLOAD A.SCR\r\n";
  const struct {
    const char* script;
    const char* says;
  } cases[] = {
      {"E.SPT", "pavply: E.SPT:2: the show stopped: File NOPE.SCR not found.  Try again.\n"},
      {"F.SPT", "pavply: F.SPT:3: the show stopped: SCRIPT ERROR\n"},
      {"none.spt", "pavply: none.spt: the show stopped: File NONE.SPT not found.  Try again.\n"},
  };
  for (const char* display : {"--display=headless", "--display=window"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(display) + " " + c.script);
      Started s = Start(dir_, Program("pavply", {display, "--no-title", c.script}), Env());
      Ended ended = Finish(s);
      EXPECT_EQ(ended.status, 1);
      EXPECT_NE(ended.err.find(c.says), std::string::npos) << ended.err;
    }
  }
}

// A window asked for that cannot be shown is a bad command line with the
// reason, also where SDL would fall back to a driver that shows nothing.
TEST_F(Endings, AWindowThatCannotBeShownIsStatusTwo) {
  const std::vector<std::vector<std::string>> envs = {
      {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
      {"SDL_VIDEODRIVER=dummy"},
      {"SDL_VIDEODRIVER=offscreen"},
  };
  for (const auto& env : envs) {
    SCOPED_TRACE(env[0]);
    Started s = Start(dir_, Program("pavply", {"--display=window", "--no-title", "S.SPT"}), env);
    Ended ended = Finish(s);
    EXPECT_EQ(ended.status, 2) << ended.err;
    EXPECT_NE(ended.err.find("no window can be shown here"), std::string::npos) << ended.err;
  }
}

TEST_F(Endings, ArgumentsAProgramDoesNotTakeAreABadCommandLine) {
  const struct {
    const char* program;
    std::vector<std::string> args;
  } cases[] = {
      {"pavtun1", {"junk"}},
      {"pavtun3", {"--display=headless", "junk"}},
      {"pavconv", {"A.SCR", "B.SCR", "C.SCR"}},
      {"pavbuild", {"S.SPT", "S.SCX", "more"}},
      {"pavply", {"--display=headless", "--keys=", "S.SPT"}},  // would play PAVOLINA.SPT
      {"pavdesk", {"--display=headless", "--dump=", "S.SPT"}},
      {"pavtun1", {"--trace="}},
  };
  for (const auto& c : cases) {
    Started s = Start(dir_, Program(c.program, c.args));
    Ended ended = Finish(s);
    EXPECT_EQ(ended.status, 2) << c.program << " " << c.args[0] << ": " << ended.err;
    EXPECT_NE(ended.err.find("Usage: " + std::string(c.program)), std::string::npos) << ended.err;
  }
}

}  // namespace
}  // namespace pav
