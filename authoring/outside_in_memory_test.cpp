// SPDX-License-Identifier: MIT
// The programs the authoring program starts, stood in for in memory by a
// host that keeps the command instead of starting it: the packager's
// prompt (the command its text makes, the report shown on the program's
// own screen and scrolled as DOS scrolled it, a packager that cannot be
// started, a prompt given up) and the command interpreter's line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/desk_testing.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::DeskScenario;
using desktest::RunDeskScenario;
using desktest::TypeText;
using scenario::ShowDir;

// The host of the run, but a child is not started: its command is kept
// (and the screen's first row as it started) and it writes the report
// given.
class StandInChild : public Host {
 public:
  StandInChild(std::string report, int status) : report_(std::move(report)), status_(status) {}
  void PlugInto(Machine& m) {
    inner_ = m.host;
    m.host = this;
  }
  void Wait(Machine& m, const WaitRequest& request) override { inner_->Wait(m, request); }
  void Sync(Machine& m) override { inner_->Sync(m); }
  void Stall(Machine& m, uint64_t cycles) override { inner_->Stall(m, cycles); }
  int RunChild(Machine& m, const ChildCommand& command) override {
    std::vector<uint16_t> cells = DisplayedCells(m);
    firstRow.clear();
    for (int c = 0; c < kScreenColumns; ++c) firstRow += char(cells[size_t(c)] & 0xFF);
    lines.push_back(command.line);
    commands.push_back(command.words);
    kept.push_back(command.output != nullptr);
    if (command.output) *command.output = report_;
    return status_;
  }
  std::vector<std::string> lines;  // for the command interpreter
  std::vector<std::vector<std::string>> commands;
  std::vector<bool> kept;  // whether the command's output was to be kept
  std::string firstRow;

 private:
  Host* inner_ = nullptr;
  std::string report_;
  int status_;
};

DeskRun RunWith(StandInChild& child, const std::string& feed) {
  ShowDir dir;
  DeskScenario s;
  s.dir = &dir;
  s.commandLine = "SHOW.SPT";
  s.feed = feed;
  s.setUp = [&](Machine& m) { child.PlugInto(m); };
  return RunDeskScenario(s);
}

DeskRun Package(StandInChild& packager, const std::string& feed) {
  return RunWith(packager, "F3 End Up Up Enter " + feed);
}

using Words = std::vector<std::string>;

TEST(PackagerPrompt, TheSuggestedTextRunsThePackagerAndItsReportIsShown) {
  StandInChild packager("packed 3 files into SHOW.SCX\n", 0);
  DeskRun run = Package(packager, "Enter");
  ASSERT_EQ(packager.commands.size(), 1u);
  EXPECT_EQ(packager.commands[0], (Words{"pavbuild", "SHOW.SPT", "SHOW.SCX"}));
  EXPECT_TRUE(packager.kept[0]) << "the report is the program's to show";
  EXPECT_EQ(run.Text(1), "packed 3 files into SHOW.SCX");
  EXPECT_EQ(run.Text(2), "Press a key to continue");
  EXPECT_EQ(run.Attr(2, 1), 0x0F);
  EXPECT_EQ(run.beeps, 0);
}

TEST(PackagerPrompt, ATypedTextIsTheCommandsWordsAndAKeyGoesBack) {
  StandInChild packager("", 0);
  DeskRun run = Package(packager, "M-c" + TypeText("X.SPT  OUT.SCX") + "Enter Space");
  ASSERT_EQ(packager.commands.size(), 1u);
  EXPECT_EQ(packager.commands[0], (Words{"pavbuild", "X.SPT", "OUT.SCX"}));
  EXPECT_EQ(run.Row(2, 1, 9), " F3= File") << "the main screen again";
}

TEST(PackagerPrompt, APackagerThatCannotStartIsHeardAndItsWordIsShown) {
  StandInChild packager("pavbuild: not found\n", -1);
  DeskRun run = Package(packager, "Enter");
  EXPECT_EQ(run.Text(1), "pavbuild: not found");
  EXPECT_EQ(run.Text(2), "Press a key to continue");
  EXPECT_EQ(run.beeps, 1);
}

TEST(PackagerPrompt, ALongReportScrollsUpAsTheScreenFills) {
  std::string report;
  for (int i = 1; i <= 30; ++i) report += "line " + std::to_string(i) + "\r\n";
  StandInChild packager(report, 0);
  DeskRun run = Package(packager, "Enter");
  // The line end after the last words scrolls once more.
  EXPECT_EQ(run.Text(1), "line 8");
  EXPECT_EQ(run.Text(23), "line 30");
  EXPECT_EQ(run.Text(24), "Press a key to continue");
  EXPECT_EQ(run.Text(25), "");
}

TEST(PackagerPrompt, EscapeStartsNothing) {
  StandInChild packager("", 0);
  DeskRun run = Package(packager, "Escape");
  EXPECT_TRUE(packager.commands.empty());
  EXPECT_EQ(run.beeps, 0);
}

TEST(OutsideInMemory, TheInterpreterGetsOneLineWithTheUsersInterpreterQuoted) {
  StandInChild shell("", 0);
  const char* old = std::getenv("COMSPEC");
  std::string kept = old ? old : "";
  setenv("COMSPEC", "/opt/my shell", 1);
  DeskRun run = RunWith(shell, "F3 End Up Enter");
  old ? setenv("COMSPEC", kept.c_str(), 1) : unsetenv("COMSPEC");
  ASSERT_EQ(shell.lines.size(), 1u);
  EXPECT_TRUE(shell.commands[0].empty()) << "a line for the command interpreter";
  EXPECT_FALSE(shell.kept[0]) << "the interpreter has the display";
  EXPECT_NE(shell.lines[0].find("'Type EXIT to return to Pavodesk'"), std::string::npos) << shell.lines[0];
  EXPECT_NE(shell.lines[0].find("'/opt/my shell'"), std::string::npos) << shell.lines[0];
  EXPECT_EQ(shell.firstRow.substr(0, 31), "Type EXIT to return to Pavodesk");
  EXPECT_EQ(run.Row(2, 1, 9), " F3= File") << "the main screen drawn again";
}

}  // namespace
}  // namespace pav
