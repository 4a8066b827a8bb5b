// Child programs: the command interpreter runs the line, the exit status
// comes back, and the parent's screen is handed over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "console/screenfile.h"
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
  EXPECT_EQ(RunCommandInterpreter(parent, " cp \"$PAVOLIN_SCREEN\" " + out + "; test \"$PAVOLIN_DISPLAY\" = headless || exit 9; exit 3", "headless"), 3);
  EXPECT_EQ(RunCommandInterpreter(parent, " exit 0", ""), 0);
  EXPECT_EQ(RunCommandInterpreter(parent, " no-such-program-here", ""), -1);

  setenv("PAVOLIN_SCREEN", out.c_str(), 1);
  Machine child;
  ResetMachine(child, AdapterKind::Vga);
  TakeOverParentScreen(child);
  EXPECT_EQ(child.video[0], 'Q');
  EXPECT_EQ(child.video[1], 0x4E);
  EXPECT_EQ(getenv("PAVOLIN_SCREEN"), nullptr);
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace pav
