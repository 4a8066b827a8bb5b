// SPDX-License-Identifier: MIT
// Failures are never reported as success.  The built programs run as
// their users run them: every file a run writes, sent to /dev/full or past
// a file-size limit, gives status 1, a message naming the file and the
// reason, and leaves no file; inputs that are no files get a clear message
// and status 1; a headless run that ends with status 3 or 4 says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pav {
namespace {

namespace fs = std::filesystem;

// What a finished run leaves to check. Status -1 stays only when no pipe could be made, and can't
// be mistaken for an exit status, which lies between 0 and 255.
struct Ran {
  int status = -1;
  std::string err;
};

// The environment variable wins over the directory compiled in, so the same test binary can be
// pointed at programs built elsewhere.
std::string Program(const std::string& name) {
  const char* dir = std::getenv("PAV_BINARY_DIR");
  return std::string(dir ? dir : PAV_BINARY_DIR) + "/" + name;
}

// Runs the program in dir with its standard output on stdoutPath, and at
// most limitBytes per file written (0: no limit); stderr comes back.
Ran RunIn(const fs::path& dir, const std::vector<std::string>& args, long limitBytes,
          const std::string& stdoutPath = "/dev/null") {
  int pipeFds[2];
  Ran ran;
  if (pipe(pipeFds) != 0) return ran;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], 2);
    int out = open(stdoutPath.c_str(), O_WRONLY);
    if (out >= 0) dup2(out, 1);
    if (chdir(dir.c_str()) != 0) _exit(126);  // the child's own directory, not the test's
    if (limitBytes > 0) {
      // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. Only a
      // program that ignores or handles the signal sees the write fail with "File too large". The
      // limit covers regular files, so the messages sent through the pipe aren't cut.
      rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The alarm survives execv. A program that is still running after 20 seconds dies of SIGALRM
    // and comes back as status 128 + 14 = 142, which no test here expects.
    alarm(20);  // nothing here may hang
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv searches no PATH, so argv[0] must be the full path that Program gives. It returns only
    // on failure, which the caller then sees as 127.
    execv(argv[0], argv.data());
    // _exit and not exit: the child holds a copy of the test's buffers and exit handlers, which
    // must not run a second time.
    _exit(127);
  }
  // The parent has to close its own write end, or the read loop would never see the end of the
  // pipe.
  close(pipeFds[1]);
  char buf[4096];
  // The pipe is emptied before waitpid. In the other order a child with more messages than the
  // pipe holds would block in its write while the parent waited for it to end.
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) ran.err.append(buf, size_t(n));
  close(pipeFds[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  // A death by signal is kept apart from an exit: an abort (signal 6) gives 134, so a crash can't
  // pass for the expected status 1.
  ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return ran;
}

class Failures : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves dir empty, and TearDown then has nothing to remove.
    if (access(Program("pavply").c_str(), X_OK) != 0) GTEST_SKIP() << "the programs are not built";
    // mkdtemp replaces the X's in place, so the pattern must be a string that can be written to;
    // afterwards it holds the real path.
    std::string pattern = (fs::temp_directory_path() / "pavfail-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // A slide, two sounds and a wait that Escape ends: every record has
    // more than 256 bytes to write.
    std::ofstream(dir / "S.SPT", std::ios::binary) << "LOAD A.SCR 2\r\nSOUND 2\r\nSOUND 3\r\nPAUSE\r\n";
    std::ofstream(dir / "A.utf8", std::ios::binary) << "A screen\n";
    // The screen is made by pavconv itself with no size limit, so each test starts only if a plain
    // conversion works.
    ASSERT_EQ(RunIn(dir, {Program("pavconv"), "A.utf8", "A.SCR"}, 0).status, 0);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
  // Files left in the folder that the run made (its own input aside).
  std::vector<std::string> Leftovers(const fs::path& folder) const {
    // Looks at the top level of the folder only, and a directory counts as an entry like a file.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string name = e.path().filename().string();
      if (name != "S.SPT" && name != "A.utf8" && name != "A.SCR" && name != "in") left.push_back(name);
    }
    return left;
  }
  fs::path dir;
};

struct WriteCase {
  const char* what;
  std::vector<std::string> args;  // after the program; FILE stands for the file written
  const char* file;               // FILE
  bool full;                      // to /dev/full, else past a 256-byte limit
  // Last and with a default, so only the pavconv cases need to name their program.
  const char* program = "pavply";
};

TEST_F(Failures, AWriteThatFailsIsAnErrorAndLeavesNoFile) {
  const std::vector<std::string> show = {"--display=headless", "--no-title", "--keys=+10 snap:SNAP +60 Escape"};
  const WriteCase cases[] = {
      {"trace, full", {"--trace=FILE"}, "/dev/full", true},
      {"trace, limit", {"--trace=FILE"}, "trace.txt", false},
      {"sound log, full", {"--sound-log=FILE"}, "/dev/full", true},
      {"sound log, limit", {"--sound-log=FILE"}, "sound.log", false},
      {"dump, full", {"--dump=FILE"}, "/dev/full", true},
      {"dump, limit", {"--dump=FILE"}, "end.scr", false},
      {"wav, full", {"--wav=FILE"}, "/dev/full", true},
      {"wav, limit", {"--wav=FILE"}, "show.wav", false},
      {"gif, limit", {"--record=FILE"}, "show.gif", false},
      {"asciicast, limit", {"--record=FILE"}, "show.cast", false},
      {"frames, limit", {"--record=FILE/"}, "frames", false},
#ifdef PAV_HAVE_VIDEO
      {"mp4, limit", {"--record=FILE"}, "show.mp4", false},
      {"webm, limit", {"--record=FILE"}, "show.webm", false},
#endif
      {"snap, full", {}, "/dev/full", true},
      {"snap, limit", {}, "snap.scr", false},
      {"pavconv file, limit", {"A.utf8", "FILE"}, "out.scr", false, "pavconv"},
      {"pavconv standard output, full", {"A.utf8", "-"}, "standard output", true, "pavconv"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "frames");
    std::vector<std::string> args = {Program(c.program)};
    bool player = std::string(c.program) == "pavply";
    for (std::string a : player ? show : std::vector<std::string>{}) {
      if (a.find("SNAP") != std::string::npos) a.replace(a.find("SNAP"), 4, c.args.empty() ? c.file : "ignored.scr");
      args.push_back(a);
    }
    for (std::string a : c.args) {
      if (a.find("FILE") != std::string::npos) a.replace(a.find("FILE"), 4, c.file);
      args.push_back(a);
    }
    if (player) args.push_back("S.SPT");
    std::string out = std::string(c.file) == "standard output" ? "/dev/full" : "/dev/null";
    Ran ran = RunIn(dir, args, c.full ? 0 : 256, out);
    EXPECT_EQ(ran.status, 1) << ran.err;
    std::string reason = c.full ? "No space left on device" : "File too large";
    EXPECT_NE(ran.err.find(std::string("cannot write ") + (std::string(c.file) == "frames" ? "" : c.file)),
              std::string::npos)
        << ran.err;
    EXPECT_NE(ran.err.find(reason), std::string::npos) << ran.err;
    EXPECT_EQ(ran.err.find("recorded "), std::string::npos) << "no word of success: " << ran.err;
    fs::remove(dir / "ignored.scr");
    if (c.full) continue;
    if (std::string(c.file) == "frames") {
      ASSERT_TRUE(fs::is_directory(dir / "frames"));
      EXPECT_FALSE(fs::exists(dir / "frames/frames.ffconcat"));
      for (const auto& e : fs::directory_iterator(dir / "frames")) EXPECT_GT(fs::file_size(e.path()), 0u) << e.path();
      fs::remove_all(dir / "frames");
    }
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{}) << "nothing half-written is left";
  }
}

// The most serious ending wins: a file that could not be written is
// status 1 even when the run ended at the time limit (4) or with the feed
// run out (3), where it would otherwise go unseen.
TEST_F(Failures, AFailedOutputIsNeverHiddenBehindTheFeedOrTheTimeLimit) {
  const struct {
    const char* what;
    std::vector<std::string> ending;
  } cases[] = {{"the time limit", {"--max-ticks=2000"}}, {"the feed run out", {"--keys=+10 snap:snap.scr"}}};
  for (const auto& c : cases) {
    for (const char* record : {"--record=full.gif", "--wav=full.wav", "--trace=full.txt"}) {
      SCOPED_TRACE(std::string(c.what) + " " + record);
      std::vector<std::string> args = {Program("pavply"), "--display=headless", "--no-title", record};
      args.insert(args.end(), c.ending.begin(), c.ending.end());
      args.push_back("S.SPT");
      Ran ran = RunIn(dir, args, 256);
      EXPECT_EQ(ran.status, 1) << ran.err;
      EXPECT_NE(ran.err.find("File too large"), std::string::npos) << ran.err;
      fs::remove(dir / "snap.scr");
      EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
    }
  }
}

// A file the run is to write that cannot be made is a bad command line,
// whichever option names it, and the run does not start.
TEST_F(Failures, AnOutputThatCannotBeMadeIsStatusTwoForEveryOption) {
  for (const char* option : {"--dump", "--trace", "--sound-log", "--wav", "--record"}) {
    for (const char* file : {"missing/out.gif", "in.gif"}) {  // in.gif: a directory
      SCOPED_TRACE(std::string(option) + "=" + file);
      fs::create_directories(dir / "in.gif");
      Ran ran = RunIn(dir, {Program("pavply"), "--display=headless", "--no-title", std::string(option) + "=" + file,
                            "S.SPT"}, 0);
      EXPECT_EQ(ran.status, 2) << ran.err;
      EXPECT_NE(ran.err.find(std::string("cannot write ") + file), std::string::npos) << ran.err;
      fs::remove_all(dir / "in.gif");
      EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
    }
  }
}

TEST_F(Failures, InputsThatAreNoFilesGetAMessageAndStatusOne) {
  fs::create_directories(dir / "in");
  // Opening a pipe for reading blocks until somebody writes to it. A program that opened this one
  // without looking at its kind would hang until the alarm and give 142 instead of 1.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  // The script asks for IN while the folder on disk is "in", and the expected message uses the
  // script's upper case.
  std::ofstream(dir / "LOADDIR.SPT", std::ios::binary) << "LOAD IN 1\r\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"pavconv, a directory", {Program("pavconv"), "--from=ans", "in", "x.scr"}, "in: cannot read: it is a directory"},
      {"pavstor, a pipe", {Program("pavstor"), "list", "pipe"}, "cannot read pipe: it is not a file"},
      {"--keys-file, a directory", {Program("pavply"), "--display=headless", "--keys-file=in", "S.SPT"},
       "cannot read the input feed in: it is a directory"},
      {"the script, a pipe", {Program("pavply"), "--display=headless", "--no-title", "pipe"},
       "PIPE: cannot be read: it is not a file"},
      {"a screen file, a directory", {Program("pavply"), "--display=headless", "--no-title", "LOADDIR.SPT"},
       "IN: cannot be read: it is a directory"},
  };
  for (const auto& c : cases) {
    Ran ran = RunIn(dir, c.args, 0);
    EXPECT_EQ(ran.status, 1) << c.what << ": " << ran.err;
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << c.what << ": " << ran.err;
  }
}

// The first run has no keys to end the PAUSE, so the feed runs out (3); the second meets its limit
// of 10 ticks before that (4).
TEST_F(Failures, EndingsOfHeadlessRunsSayWhyAndWhen) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"--display=headless", "--no-title", "S.SPT"}, 3,
       "the input feed ran out while the program waited for input"},
      {{"--display=headless", "--no-title", "--max-ticks=10", "S.SPT"}, 4,
       "ended at tick 10.0: the virtual time limit of 10 ticks"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {Program("pavply")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Ran ran = RunIn(dir, args, 0);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
    // One newline means that the reason is all the run prints to standard error.
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << "one line: " << ran.err;
  }
}

}  // namespace
}  // namespace pav
