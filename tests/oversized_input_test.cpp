// SPDX-License-Identifier: MIT
// Every reader of a file looks at its size before it reads: an input of
// 2 GB (a sparse file, which costs the disk nothing) is refused, or read
// only as far as the reader needs, with the program's peak memory far
// below the file's size.  Each case runs the built program in a child of
// its own, whose peak resident size wait4 reports.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

constexpr off_t kHuge = off_t(2) << 30;  // 2 GB, sparse
constexpr long kMemoryBoundKb = 64 * 1024;

// Under AddressSanitizer the bound says nothing: its shadow memory and
// quarantine alone pass it, and the forked test process's own high-water
// mark (kept across exec) is well above it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakIsMeaningful = false;
#else
constexpr bool kPeakIsMeaningful = true;
#endif

struct Oversized {
  const char* title;
  const char* command;  // run by /bin/sh in the scratch folder; $P is the programs' folder
  int status;           // -1: any status (the reader only has to stay small)
  const char* message;  // in what it prints; "" when nothing is looked for
};

// BIG.* are 2 GB each; S.SPT waits for one key; FEED.KEYS is a real 1 MB feed.
const Oversized kCases[] = {
    {"--keys-file", "$P/pavply --display=headless --no-title --keys-file=BIG.KEYS S.SPT", 2,
     "the input feed BIG.KEYS is larger than 16 MiB"},
    {"--keys-file of a device", "$P/pavply --display=headless --no-title --keys-file=/dev/zero S.SPT", 1,
     "not a file"},
    {"--keys-file of 1 MB plays", "$P/pavply --display=headless --no-title --keys-file=FEED.KEYS S.SPT", 0,
     ""},
    {"pavconv ANSI art", "$P/pavconv BIG.ANS OUT.SCR", 1, "BIG.ANS: larger than 16 MiB"},
    {"pavconv binary text", "$P/pavconv BIG.BIN OUT.SCR", 1, "BIG.BIN: larger than 16 MiB"},
    {"pavconv XBin", "$P/pavconv BIG.XB OUT.SCR", 1, "BIG.XB: larger than 16 MiB"},
    {"pavconv UTF-8 text", "$P/pavconv BIG.TXT OUT.SCR", 1, "BIG.TXT: larger than 16 MiB"},
    {"pavconv screen file", "$P/pavconv BIG.SCR OUT.PNG", 1, "BIG.SCR: larger than 16 MiB"},
    {"pavply package", "$P/pavply --display=headless BIG.SCX", 1, "larger than a package can be"},
    {"pavply --check", "$P/pavply --check BIG.SPT", 1, "more than the 16 MiB the checker reads"},
    {"pavply script", "$P/pavply --display=headless --no-title --max-ticks=100 BIG.SPT", -1, ""},
    {"pavply LOAD and OPEN", "$P/pavply --display=headless --no-title --max-ticks=100 FILES.SPT", -1, ""},
    {"pavbuild --list", "$P/pavbuild --list BIG.SCX", 1, "larger than a package can be"},
    {"pavbuild script", "$P/pavbuild BIG.SPT OUT.SCX", 1, "larger than a script can be"},
    {"pavbuild screen file", "$P/pavbuild FILES.SPT OUT.SCX", 1,
     "larger than a screen file or library can be"},
    {"pavstor list", "$P/pavstor list BIG.LBR", 1, "too large"},
    {"pavstor add", "$P/pavstor create NEW.LBR A=BIG.SCR", 1, "too large"},
    {"pavstor on the screen", "$P/pavstor --display=headless --keys=Escape BIG.LBR", 0, ""},
    {"a parent's screen", "PAVOLIN_SCREEN=BIG.SCR $P/pavtun1 --display=headless --max-ticks=10", -1, ""},
    {"the editor", "$P/pavdesk --display=headless --keys=M-F1 BIG.SPT", -1, ""},
};

struct Ran {
  int status = -1;
  long peakKb = 0;
  std::string output;
};

Ran RunMeasured(const fs::path& dir, const std::string& command) {
  Ran ran;
  const std::string out = (dir / "output.txt").string();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::string line = "exec >" + Quote(out) + " 2>&1 </dev/null; exec " + command;
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return ran;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.peakKb = usage.ru_maxrss;
  std::ifstream in(out, std::ios::binary);
  ran.output.assign(std::istreambuf_iterator<char>(in), {});
  return ran;
}

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(OversizedInputs, AreRefusedOrReadOnlyAsFarAsNeededWithMemoryBounded) {
  ScratchDir dir;
  for (const char* name :
       {"BIG.KEYS", "BIG.ANS", "BIG.BIN", "BIG.XB", "BIG.TXT", "BIG.SCR", "BIG.SCX", "BIG.SPT", "BIG.LBR"}) {
    std::ofstream(dir.path / name).close();
    fs::resize_file(dir.path / name, uintmax_t(kHuge));
  }
  Put(dir.path / "S.SPT", "PRINT waiting\r\nWAIT\r\n");
  Put(dir.path / "FILES.SPT", "LOAD BIG.SCR 1\r\nOPEN BIG\r\nSHOW X 1\r\nSTOP\r\n");
  std::string feed;
  while (feed.size() < (1u << 20)) feed += "A\n";
  Put(dir.path / "FEED.KEYS", feed);
  const std::string programs = Quote(BuiltProgram("").string());
  for (const Oversized& c : kCases) {
    std::string command = c.command;
    for (size_t at; (at = command.find("$P")) != std::string::npos;) command.replace(at, 2, programs);
    Ran ran = RunMeasured(dir.path, command);
    if (c.status >= 0) {
      EXPECT_EQ(ran.status, c.status) << c.title << ":\n" << ran.output;
    }
    EXPECT_NE(ran.output.find(c.message), std::string::npos) << c.title << ":\n" << ran.output;
    if (kPeakIsMeaningful) {
      EXPECT_LT(ran.peakKb, kMemoryBoundKb) << c.title << ": peak memory in KB";
    }
  }
}

}  // namespace
}  // namespace pav
