// SPDX-License-Identifier: MIT
// Programs are found on the host's disk: beside the running program, then
// on PATH, by the DOS rules for their names.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

}  // namespace
}  // namespace pav
