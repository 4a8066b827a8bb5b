// SPDX-License-Identifier: MIT
// Programs are found on the host's disk: beside the running program, then
// on PATH, by the DOS rules for their names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontends/programs.h"

namespace pav {
namespace {

namespace fs = std::filesystem;

TEST(Programs, AreFoundBesideTheRunningProgram) {
  fs::path dir = fs::temp_directory_path() / ("pavprog-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "pavtun1") << "#!/bin/sh\nexit 0\n";
  std::ofstream(dir / "menu.spt") << "STOP\r\n";
  chmod((dir / "pavtun1").c_str(), 0755);
  Dos dos;
  dos.selfDir = dir.string() + "/";
  EXPECT_EQ(FindProgram(dos, "PAVTUN1.EXE"), dos.selfDir + "pavtun1");
  EXPECT_EQ(FindProgram(dos, "PAVTUN1"), dos.selfDir + "pavtun1");
  EXPECT_EQ(FindProgram(dos, "MENU.SPT"), "") << "not executable";
  EXPECT_EQ(PrepareCommandLine(dos, " PAVTUN1 /X"), " '" + dos.selfDir + "pavtun1' /X");
  std::string echo = PrepareCommandLine(dos, " echo hi");
  EXPECT_EQ(echo.substr(echo.size() - 9), "/echo' hi") << "found on PATH";
  fs::remove_all(dir);
}

// The path put in place of a RUN line's first word is the one thing the
// player adds to the show's command line: whatever the directory's name,
// the shell takes it as one word and runs nothing of it.
TEST(Programs, TheFoundPathIsNeverReadAsCommands) {
  fs::path base = fs::temp_directory_path() / ("pavprog-shell-" + std::to_string(getpid()));
  for (const char* dirName :
       {"it's here", "$(touch pwned)", "a;touch pwned;b", "`touch pwned`", "x'$(touch pwned)'y"}) {
    fs::path dir = base / dirName;
    fs::create_directories(dir);
    std::ofstream(dir / "pavtun1") << "#!/bin/sh\necho \"ran $1\" > ran\n";
    chmod((dir / "pavtun1").c_str(), 0755);
    Dos dos;
    dos.selfDir = dir.string() + "/";
    std::string line = PrepareCommandLine(dos, " PAVTUN1 /X");
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(base.c_str()) == 0) execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dirName;
    std::ifstream ran(base / "ran");
    std::string said;
    std::getline(ran, said);
    EXPECT_EQ(said, "ran /X") << dirName;
    EXPECT_FALSE(fs::exists(base / "pwned")) << dirName;
    fs::remove(base / "ran");
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace pav
