// SPDX-License-Identifier: MIT
// No output replaces an input of its own run: the script, the library or
// package a program starts on, the program itself, the input feed, or a
// file the run has read or saved.  Each is refused with the reason, and
// the input is left byte for byte: when it is known at the start, before
// the run begins (status 2); else when the output would take its place,
// as a failed output (status 1).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "frontends/terminal/tmux_harness.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using shelltest::Quote;
using tmuxtest::ReadFile;

std::string Program(const std::string& name) { return Quote(tmuxtest::BinaryDir() + name); }

class OwnInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tmuxtest::BuiltProgram("pavdesk").empty()) GTEST_SKIP() << "the programs are not built";
    std::ofstream(dir.path / "S.SPT", std::ios::binary) << "LOAD E01.SCR 2\r\nSOUND 2\r\nPAUSE\r\n";
    std::ofstream(dir.path / "A.utf8", std::ios::binary) << "A screen\n";
    std::ofstream(dir.path / "FEED.KEYS", std::ios::binary) << "+5 Escape\n";
    std::ofstream(dir.path / "BAD.SCX", std::ios::binary) << "PK\x03\x04 and no more of a package";
    ASSERT_EQ(Run(Program("pavconv") + " A.utf8 E01.SCR").status, 0);
    ASSERT_EQ(Run(Program("pavstor") + " create DEMO.LBR A=E01.SCR").status, 0);
    ASSERT_EQ(Run(Program("pavbuild") + " S.SPT SHOW.SCX").status, 0);
    // A copy of the player with the module it reads packages with.
    for (const char* file : {"pavply", "pavolin-zip.so"}) fs::copy_file(tmuxtest::BinaryDir() + file, dir.path / file);
    for (const auto& e : fs::directory_iterator(dir.path))
      before[e.path().filename().string()] = ReadFile(e.path());
  }
  // The status of the command, run in the fixture's directory, and what
  // it said.
  shelltest::Output Run(const std::string& command) {
    return shelltest::RunShell("cd " + Quote(dir.path.string()) + " && " + command +
                               " 2>&1 </dev/null; echo \"status $?\"");
  }
  shelltest::ScratchDir dir{"pavinputs"};
  std::map<std::string, std::string> before;
};

TEST_F(OwnInputs, AnOutputThatNamesAnInputIsRefusedAndTheInputKept) {
  const std::string play = "./pavply --display=headless --no-title --keys='+5 Escape' ";
  const struct {
    const char* what;
    std::string command;
    int status;
    const char* input;  // what the message calls it
  } cases[] = {
      {"--trace over the script", play + "--trace=S.SPT S.SPT", 2, "a file the run started on"},
      {"--wav over a screen the show loads", play + "--wav=E01.SCR S.SPT", 1, "a file the run has read"},
      {"--dump beside the inputs", play + "--dump=OTHER.SCR S.SPT", 0, nullptr},
      {"--dump over the script", play + "--dump=S.SPT S.SPT", 2, "a file the run started on"},
      {"--dump over a screen the show loads", play + "--dump=E01.SCR S.SPT", 1, "a file the run has read"},
      {"snap: over a screen the show loads",
       "./pavply --display=headless --no-title --keys='+5 snap:E01.SCR +5 Escape' S.SPT", 1,
       "a file the run has read"},
      {"--sound-log over the feed",
       "./pavply --display=headless --no-title --keys-file=FEED.KEYS --sound-log=FEED.KEYS S.SPT", 2,
       "the input feed"},
      {"--dump over the program", play + "--dump=pavply S.SPT", 2, "the program itself"},
      {"--dump over the package played", play + "--dump=SHOW.SCX SHOW.SCX", 2, "a file the run started on"},
      {"--dump over a package refused", play + "--dump=BAD.SCX BAD.SCX", 2, "a file the run started on"},
      {"pavdesk, --dump over the script",
       Program("pavdesk") + " --display=headless --keys='M-f Enter' --dump=S.SPT S.SPT", 2,
       "a file the run started on"},
      {"pavstor, --dump over the library",
       Program("pavstor") + " --display=headless --keys=Escape --dump=DEMO.LBR DEMO.LBR", 2,
       "a file the run started on"},
      {"pavconv over the file converted", Program("pavconv") + " --to=ans E01.SCR E01.SCR", 1,
       "the file converted"},
      {"pavstor create over its screen", Program("pavstor") + " create E01.SCR A=E01.SCR", 1,
       "a file the command reads"},
      {"pavstor extract over its library", Program("pavstor") + " extract --replace DEMO.LBR A DEMO.LBR", 1,
       "a file the command reads"},
      {"pavbuild over the script", Program("pavbuild") + " S.SPT S.SPT", 1, "of the show itself"},
      {"pavbuild over itself", "cp " + Program("pavbuild") + " pb.SCX && ./pb.SCX S.SPT pb.SCX", 1,
       "the program itself"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shelltest::Output ran = Run(c.command);
    EXPECT_NE(ran.text.find("status " + std::to_string(c.status) + "\n"), std::string::npos) << ran.text;
    if (c.input) {
      EXPECT_NE(ran.text.find(c.input), std::string::npos) << ran.text;
    }
    for (const auto& [name, bytes] : before) {
      EXPECT_EQ(ReadFile(dir.path / name), bytes) << name << " is as it was";
    }
    fs::remove(dir.path / "pb.SCX");
    fs::remove(dir.path / "OTHER.SCR");
  }
}

// A file the run saved is its own too: the authoring program saves the
// script under a new name, and the dump of the screen does not replace it.
TEST_F(OwnInputs, AFileTheRunSavedIsNotReplacedByItsDump) {
  shelltest::Output ran = Run(Program("pavdesk") + " --display=headless --keys='M-f M-c \"NEW.SPT\" Enter' " +
                              "--dump=NEW.SPT S.SPT");
  EXPECT_EQ(ran.text.find("status 0\n"), std::string::npos) << ran.text;
  EXPECT_NE(ran.text.find("cannot write NEW.SPT: it is a file the run has read or written"),
            std::string::npos)
      << ran.text;
  EXPECT_EQ(ReadFile(dir.path / "NEW.SPT"), ReadFile(dir.path / "S.SPT") + "\r\n") << "the script as saved";
}

}  // namespace
}  // namespace pav
