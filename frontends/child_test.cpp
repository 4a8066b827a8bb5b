// SPDX-License-Identifier: MIT
// Child programs: the command interpreter runs a line, a program runs with
// its argument vector, the exit status comes back, and the parent's screen
// is handed over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "frontends/builder.h"
#include "frontends/child.h"

namespace pav {
namespace {

TEST(ChildProgram, GetsTheParentsScreenAndGivesItsStatus) {
  std::string out = (std::filesystem::temp_directory_path() /
                     ("pavchild-" + std::to_string(getpid()) + ".scr")).string();
  Machine parent;
  ResetMachine(parent, AdapterKind::Vga);
  Console con = MakeConsole(parent);
  PutCell(con, 1, 1, 'Q', 0x4E);
  EXPECT_EQ(RunChildCommand(parent,
                            InterpreterLine(" cp \"$PAVOLIN_SCREEN\" " + out +
                                            "; test \"$PAVOLIN_DISPLAY\" = headless || exit 9; exit 3"),
                            "headless"),
            3);
  EXPECT_EQ(RunChildCommand(parent, InterpreterLine(" exit 0"), ""), 0);
  EXPECT_EQ(RunChildCommand(parent, InterpreterLine(" no-such-program-here"), ""), -1);

  setenv("PAVOLIN_SCREEN", out.c_str(), 1);
  Machine child;
  ResetMachine(child, AdapterKind::Vga);
  TakeOverParentScreen(child);
  EXPECT_EQ(child.video[0], 'Q');
  EXPECT_EQ(child.video[1], 0x4E);
  EXPECT_EQ(getenv("PAVOLIN_SCREEN"), nullptr);
  std::filesystem::remove(out);
}

// A program started by its words gets them as its argument vector, found
// as the system's programs are found; its output is kept where asked, and
// one that is not there says so there.  The file it went through on the
// way is gone afterwards.
TEST(ChildProgram, AProgramGetsItsWordsAsTheyAre) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("pavwords-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "pavbuild") << "#!/bin/sh\nprintf '[%s]\\n' \"$@\"\necho oops >&2\nexit 4\n";
  fs::permissions(dir / "pavbuild", fs::perms::owner_all);
  fs::path tmp = dir / "tmp";
  fs::create_directories(tmp);
  const char* oldTmp = getenv("TMPDIR");
  std::string keptTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  Machine parent;
  ResetMachine(parent, AdapterKind::Vga);
  parent.dos.selfDir = dir.string() + "/";
  std::string text;
  ChildCommand build = ProgramWords({"PAVBUILD.EXE", "a b;$(touch pwned)", "'q'"}, &text);
  EXPECT_EQ(RunChildCommand(parent, build, ""), 4);
  EXPECT_EQ(text, "[a b;$(touch pwned)]\n['q']\noops\n");
  EXPECT_FALSE(fs::exists("pwned"));
  std::string missing;
  EXPECT_EQ(RunChildCommand(parent, ProgramWords({"no-such-program-here"}, &missing), ""), -1);
  EXPECT_EQ(missing, "no-such-program-here: not found\n");
  oldTmp ? setenv("TMPDIR", keptTmp.c_str(), 1) : unsetenv("TMPDIR");
  EXPECT_TRUE(fs::is_empty(tmp)) << "no file of the child's left";
  fs::remove_all(dir);
}

// A headless parent hands its clock on: the time of day it has reached and
// the ticks left of its limit; the child's builder takes them.
TEST(ChildProgram, AHeadlessChildGoesOnWithItsParentsClock) {
  Machine parent;
  ResetMachine(parent, AdapterKind::Vga);
  SetTimeOfDay(parent, 23 * 3600 + 59 * 60 + 30.5);
  parent.startCycles = parent.cycles - CyclesForTicks(100);
  ChildEnvironment clock = HeadlessClockFor(parent, false, 500);
  ASSERT_EQ(clock.size(), 2u);
  EXPECT_EQ(clock[0].second, "23:59:30.50");
  EXPECT_EQ(clock[1].second, "400");
  EXPECT_EQ(HeadlessClockFor(parent, true, 500), (ChildEnvironment{{"PAVOLIN_CLOCK", "real"}}));

  std::string out = (std::filesystem::temp_directory_path() / ("pavclock-" + std::to_string(getpid()))).string();
  EXPECT_EQ(RunChildCommand(parent, InterpreterLine("echo \"$PAVOLIN_CLOCK $PAVOLIN_MAX_TICKS\" > " + out),
                            "headless", clock),
            0);
  std::ifstream in(out);
  std::string seen;
  std::getline(in, seen);
  EXPECT_EQ(seen, "23:59:30.50 400");
  std::filesystem::remove(out);

  for (const auto& [name, value] : clock) setenv(name.c_str(), value.c_str(), 1);
  CommonOptions o;
  o.display = "headless";
  MachineSetup setup;
  setup.fromParent = true;
  BuiltMachine built;
  std::string error;
  ASSERT_EQ(BuildMachine(o, setup, built, error), 0) << error;
  EXPECT_EQ(HundredthsOfDay(*built.machine) / 100, uint32_t(23 * 3600 + 59 * 60 + 30));
  EXPECT_EQ(getenv("PAVOLIN_CLOCK"), nullptr) << "taken once";
  int status = RunBuiltMachine(built, [](Machine& m) {
    HostWaitUntil(m, m.cycles + CyclesForTicks(1000));
    return 0;
  });
  EXPECT_EQ(status, 4) << "the parent's limit holds";
}

TEST(ChildProgram, AWindowsPlaceIsHandedDownOnce) {
  for (const auto& [name, value] : WindowPlaceFor(40, 30, 800, 520)) setenv(name.c_str(), value.c_str(), 1);
  int x = 0, y = 0, w = 0, h = 0;
  EXPECT_TRUE(InheritedWindowPlace(x, y, w, h));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 520);
  EXPECT_FALSE(InheritedWindowPlace(x, y, w, h));
  // Too few numbers, a zero width, no numbers at all, and one number too many.
  for (const char* bad : {"1,2,3", "1,2,0,4", "a,b,c,d", "1,2,3,4,5"}) {
    setenv("PAVOLIN_WINDOW", bad, 1);
    // A marker that shows a refused value leaves the caller's variables untouched.
    x = 7;
    EXPECT_FALSE(InheritedWindowPlace(x, y, w, h)) << bad;
    EXPECT_EQ(x, 7) << bad;
  }
}

}  // namespace
}  // namespace pav
