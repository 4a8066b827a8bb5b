// SPDX-License-Identifier: MIT
// Recovery copies: every way the script is dropped or the run ends leaves
// the unsaved script in NAME.RECOVER, equal to what a save would have
// written, and none without changes; a script's directory that takes no
// file sends the copy to the state directory; a disk too full for it
// leaves no part of one; a copy newer than the script is named at start-up
// and loads with Alt+D.  (The signals are in recovery_tmux_test.cpp.)
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "authoring/commands.h"
#include "authoring/desk_testing.h"
#include "authoring/recovery.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::DeskScenario;
using desktest::RunDesk;
using desktest::RunDeskScenario;
using desktest::ScratchDir;
using desktest::TypeText;
using scenario::Lines;
using scenario::ShowDir;

bool NoteSays(const DeskRun& run, const std::string& text) {
  const std::vector<std::string>& notes = run.machine().notes;
  return std::any_of(notes.begin(), notes.end(),
                     [&](const std::string& n) { return n.find(text) != std::string::npos; });
}

struct Way {
  const char* name;
  std::string keys;
  bool drops;  // the script in memory is another afterwards (New, Load)
};

const Way kWays[] = {
    {"Alt+F1", "M-F1", false},
    {"File > Quit", "F3 End Enter", false},
    {"the feed running out", "", false},
    {"Alt+N", "M-n", true},
    {"File > New", "F3 Enter", true},
    {"Alt+D with a typed name", "M-d M-c" + TypeText("B.SPT") + "Enter", true},
    {"Alt+D from the list", "M-d Enter Enter", true},
};

TEST(Recovery, EveryWayOutWithChangesLeavesTheScriptInItsCopy) {
  const std::string edited = "XHOW A 1\r\nWAIT\r\n\r\n";  // as a save would write it
  for (const Way& way : kWays) {
    ShowDir dir;
    dir.Write("A.SPT", Lines({"SHOW A 1", "WAIT"}));
    dir.Write("B.SPT", Lines({"OTHER"}));
    DeskRun run = RunDesk(dir, "A.SPT", "\"X\" " + way.keys);
    EXPECT_EQ(dir.Read("A.SPT.RECOVER"), edited) << way.name;
    if (!way.drops) {
      EXPECT_EQ(dir.Read("A.SPT.RECOVER"), ScriptText(*run.desk)) << way.name << ": the script in memory";
    }
    EXPECT_EQ(dir.Read("A.SPT"), Lines({"SHOW A 1", "WAIT"})) << way.name << ": the script's file as it was";
    EXPECT_TRUE(NoteSays(run, "kept in /SHOW/A.SPT.RECOVER")) << way.name << ": said after the run";
    if (way.drops) {
      EXPECT_EQ(run.Row(25, 1, 31), " Changes kept in A.SPT.RECOVER ") << way.name;
      EXPECT_NE(run.Line(1), "XHOW A 1") << way.name << ": the script was dropped all the same";
    }
  }
}

TEST(Recovery, NoCopyWithoutChanges) {
  for (const Way& way : kWays) {
    ShowDir dir;
    dir.Write("A.SPT", Lines({"SHOW A 1", "WAIT"}));
    dir.Write("B.SPT", Lines({"OTHER"}));
    DeskRun run = RunDesk(dir, "A.SPT", way.keys);
    EXPECT_FALSE(dir.Exists("A.SPT.RECOVER")) << way.name;
    EXPECT_TRUE(run.machine().notes.empty()) << way.name;
  }
  ShowDir dir;
  RunDesk(dir, "S.SPT", "\"typed\" M-f Enter \"T\" BSpace M-F1");
  EXPECT_EQ(dir.Read("S.SPT"), "typed\r\n\r\n");
  EXPECT_FALSE(dir.Exists("S.SPT.RECOVER")) << "saved, then a change taken back";
  RunDesk(dir, "NEW.SPT", "M-F1");
  EXPECT_FALSE(dir.Exists("NEW.SPT.RECOVER")) << "an empty new script";
}

TEST(Recovery, WhereTheScriptsDirectoryTakesNoFileTheStateDirectoryDoes) {
  ShowDir dir(ShowDir::OnDisk);
  ScratchDir home;
  DeskScenario s;
  s.dir = &dir;
  s.commandLine = "NO SUCH DIR/S.SPT";
  s.options.stateDir = home.path() + "state/pavolin/";
  s.feed = "\"x\" M-F1";
  DeskRun run = RunDeskScenario(s);
  std::string copy = RecoveryNameInState(s.options.stateDir, dir.path() + "/NO SUCH DIR/S.SPT");
  EXPECT_EQ(home.Read(copy.substr(home.path().size())), "x\r\n\r\n");
  EXPECT_TRUE(NoteSays(run, "kept in " + copy));
  struct stat st {};
  ASSERT_EQ(stat(s.options.stateDir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the state directory is the user's own";

  s.options.stateDir.clear();
  DeskRun nowhere = RunDeskScenario(s);
  EXPECT_TRUE(NoteSays(nowhere, "could not be kept")) << "a copy that could not be written is said";
}

TEST(Recovery, ACopyIsWrittenWholeOrNotAtAll) {
  ShowDir dir;
  dir.Write("A.SPT", Lines({"SHOW A 1"}));
  dir.memory()->SetCapacity(dir.Read("A.SPT").size() + 20);
  DeskRun run = RunDesk(dir, "A.SPT", TypeText(std::string(60, 'Z')) + "M-F1");
  EXPECT_FALSE(dir.Exists("A.SPT.RECOVER")) << "no part of a copy on a full disk";
  EXPECT_TRUE(NoteSays(run, "could not be kept"));
}

// Started on a file the editor does not load, the script has no name;
// what is typed into it still has a copy, made after NONAME.SPT.
TEST(Recovery, AScriptWithoutANameHasItsCopyToo) {
  ShowDir dir;
  dir.Write("X.SCR", std::string("\xfd\x00\xb8\x00\x00\xa0\x0f", 7) + std::string(4000, '\x07'));
  DeskRun run = RunDesk(dir, "X.SCR", "\"typed\" M-F1");
  EXPECT_EQ(dir.Read("NONAME.SPT.RECOVER"), "typed\r\n\r\n");
  EXPECT_EQ(dir.Read("X.SCR").size(), 4007u) << "the screen file as it was";
  EXPECT_TRUE(NoteSays(run, "the script without a name"));
}

TEST(Recovery, TheNamesOfCopies) {
  EXPECT_EQ(RecoveryNameBeside("A.SPT"), "A.SPT.RECOVER");
  EXPECT_EQ(RecoveryNameBeside("/SHOWS/A.SPT.RECOVER"), "/SHOWS/A.SPT.RECOVER") << "a copy keeps its name";
  EXPECT_EQ(RecoveryNameBeside("a.spt.recover"), "a.spt.recover");
  EXPECT_EQ(RecoveryNameInState("/home/u/.local/state/pavolin/", "/home/u/shows/A.SPT"),
            "/home/u/.local/state/pavolin/%home%u%shows%A.SPT.RECOVER");
}

// The copy and the script written in this order, then the program started
// on the name: what the status line says.
TEST(Recovery, ANewerCopyIsNamedAtStartUpAndAltDLoadsIt) {
  struct Case {
    const char* name;
    const char* commandLine;
    std::vector<std::string> writes;  // in this order: the later is the newer
    const char* status;
  };
  const Case cases[] = {
      {"a newer copy", "A.SPT", {"A.SPT", "A.SPT.RECOVER"}, " Newer copy A.SPT.RECOVER: Alt+D "},
      {"the copy older", "A.SPT", {"A.SPT.RECOVER", "A.SPT"}, "A.SPT"},
      {"a script never saved", "A.SPT", {"A.SPT.RECOVER"}, " Newer copy A.SPT.RECOVER: Alt+D "},
      {"the default script", "", {"WORKING.SPT", "WORKING.SPT.RECOVER"},
       " Newer copy WORKING.SPT.RECOVER: Alt+D "},
      {"no copy", "A.SPT", {"A.SPT"}, "A.SPT"},
  };
  for (const Case& c : cases) {
    ShowDir dir;
    for (const std::string& file : c.writes) dir.Write(file, Lines({"FROM " + file}));
    DeskRun run = RunDesk(dir, c.commandLine, "");
    EXPECT_EQ(run.Text(25).substr(0, std::string(c.status).size()), c.status) << c.name;
  }
  ShowDir dir;
  dir.Write("A.SPT", Lines({"FROM A.SPT"}));
  dir.Write("A.SPT.RECOVER", Lines({"FROM THE COPY"}));
  DeskRun taken = RunDesk(dir, "A.SPT", "M-d M-c" + TypeText("A.SPT.RECOVER") + "Enter");
  EXPECT_EQ(taken.Line(1), "FROM THE COPY");
  EXPECT_EQ(taken.desk->scriptName, "A.SPT.RECOVER");
}

}  // namespace
}  // namespace pav
