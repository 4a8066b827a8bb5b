// SPDX-License-Identifier: MIT
// The program as a whole: start-up, the main screen, the command loop
// handing keys to the editor, the pull-down menus moving sideways, and
// quitting.
#include "authoring/desk.h"

#include <gtest/gtest.h>

#include "authoring/desk_testing.h"
#include "authoring/main_screen.h"
#include "authoring/pulldown.h"
#include "frontends/screen_text_testing.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::DeskScenario;
using desktest::RunDesk;
using scenario::Lines;
using scenario::ShowDir;
using testing::ExpectScreen;
using testing::kWithAttributes;

// Drives the whole program with a feed of keys and then looks at the screen, the Desk record and
// the files in a temporary show directory. A feed that runs out leaves the screen as it stood at
// that moment, which is how open menus and the main screen are examined; such runs end with status
// 3, while a run that quits by itself ends with 0. The tests go from start-up through the status
// line and the command loop to the pull-down menus and the end. Each run starts afresh, so no test
// relies on keys fed in another.
const char kStatusKeys[] = "F2=Colors  F10=Run Script  Alt+F1=Quit";

TEST(DeskStartUp, TitleBoxWhileItWaitsThenTheMainScreen) {
  ShowDir dir;
  // With an empty feed the run gets through start-up and stops where the editor first wants a key,
  // so the main screen is complete and untouched.
  DeskRun during = RunDesk(dir, "", "");
  EXPECT_EQ(during.status(), 3);
  // The header, the menu bar and the editor's frame from row 3, column 1.
  ExpectScreen(during.machine(), {1, 1, 3, 80, kWithAttributes}, R"screen(
                     ■■■    P A V O  -  D e s k    ■■■
 F3= File   F4= Show/Load   F5= Effects   F6= Screen   F7= Big Font    F1= Help
♦┬┬┬┬┼┬┬┬┬1┬┬┬┬┼┬┬┬┬2┬┬┬┬┼┬┬┬┬3┬┬┬┬┼┬┬┬┬4┬┬┬┬┼┬┬┬┬5┬┬┬┬┼┬┬┬┬6┬┬┬┬┼┬┬┬┬7┬┬┬┬┼┬┬┬↕
-- foreground
777777777777777777777999999CCCCCCCCCCCCCEFFFFFFFFF999977777777777777777777777777
00000000000000000000000000000000000000000000000000000000000000000000000000000000
F000000000000000000000000000000000000000000000000000000000000000000000000000000F
-- background
00000000000000000000000000000000000000000000000000000000000000000000000000000000
77777777777777777777777777777777777777777777777777777777777777777777777777777777
17777777777777777777777777777777777777777777777777777777777777777777777777777771
)screen");
  // The status line: the script's name and the keys.
  ExpectScreen(during.machine(), {25, 1, 25, 80, kWithAttributes}, R"screen(
/SHOW/WORKING.SPT                       F2=Colors  F10=Run Script  Alt+F1=Quit
-- foreground
EEEEEEEEEEEEEEEEE77777777777777777777777FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF77
-- background
00000000000000000000000000000000000000000000000000000000000000000000000000000000
)screen");
  // The bound is 39 and not 40 because the wait may begin partway through a tick: 40 changes then
  // take a little more than 39 whole ticks.
  EXPECT_GE(during.Ticks(), 39.0) << "the title stays for 40 tick changes";
  EXPECT_EQ(during.window().TextAttr, 31) << "white on blue on a colour adapter";
  EXPECT_EQ(during.desk->pickedAttr, 31);
}

TEST(DeskStartUp, TheTitleWaitEndsAcrossMidnight) {
  ShowDir dir;
  desktest::DeskScenario late;
  late.dir = &dir;
  // One second before midnight is about 18 ticks, fewer than the 40 of the title, so the tick
  // count starts again during the wait. The wait adds a day to the negative difference and takes
  // the remainder; without that it would go on far past the upper bound below.
  late.clock = "23:59:59";
  DeskRun run = desktest::RunDeskScenario(late);
  EXPECT_EQ(run.status(), 3) << "it reached the editor's first wait for a key";
  EXPECT_LT(run.Ticks(), 45.0);
}

TEST(DeskStartUp, ScriptsNamedExistingMissingAndNone) {
  ShowDir dir;
  dir.Write("DEMO.SPT", Lines({"SHOW TITLE 5", "WAIT"}));
  dir.Write("WORKING.SPT", Lines({"LOAD OLD.SCR"}));
  // The three ways to a script name: a file that exists, with leading blanks dropped and letters
  // raised; a name with no file behind it, which is kept with its inner blank over an empty
  // script; and no name, which falls back to the existing WORKING.SPT in the working directory.
  struct Case {
    const char* commandLine;
    std::string status;
    const char* line1;
  } cases[] = {
      {"  demo.spt", "DEMO.SPT", "SHOW TITLE 5"},
      {"new show.spt", "NEW SHOW.SPT", ""},
      {"", "/SHOW/WORKING.SPT", "LOAD OLD.SCR"},
  };
  for (const Case& c : cases) {
    DeskRun run = RunDesk(dir, c.commandLine, "");
    EXPECT_EQ(run.status(), 3);
    // The name's field is columns 1 to 40, so the expected text is filled with blanks to that
    // width; this also shows that nothing else is left in the field.
    EXPECT_EQ(run.Row(25, 1, 40), (c.status + std::string(40, ' ')).substr(0, 40)) << c.commandLine;
    EXPECT_EQ(run.desk->scriptName, c.status);
    EXPECT_EQ(run.Line(1), c.line1) << c.commandLine;
    // Row 4, column 2 is the first text cell inside the editor's frame. Twelve columns hold the
    // longest first line used here, and the blanks prove the row empty for the missing file.
    EXPECT_EQ(run.Row(4, 2, 13), (std::string(c.line1) + std::string(12, ' ')).substr(0, 12));
    EXPECT_EQ(run.window().CurrentLine, 1);
  }
  EXPECT_FALSE(dir.Exists("NEW SHOW.SPT")) << "nothing is created at start-up";
}

TEST(DeskStartUp, WorkDirIsTheCurrentDirectoryWithASlash) {
  // The root already ends in a slash and must not get a second one, since file names are appended
  // directly to this text.
  EXPECT_EQ(WorkDirOf("/"), "/");
  EXPECT_EQ(WorkDirOf("/home/shows"), "/home/shows/");
  EXPECT_EQ(WorkDirOf("/home/shows/"), "/home/shows/");
  ShowDir dir;
  DeskRun run = RunDesk(dir, "", "");
  EXPECT_EQ(run.desk->workDir, "/SHOW/");
}

TEST(DeskStartUp, ScriptNameFromTheCommandTail) {
  EXPECT_EQ(DeskScriptName(""), "");
  EXPECT_EQ(DeskScriptName("   "), "");
  EXPECT_EQ(DeskScriptName("  my show"), "MY SHOW");
  EXPECT_EQ(DeskScriptName("c:\\shows\\demo"), "C:\\SHOWS\\DEMO") << "no extension added";
  // The byte E9h is outside a-z and stays as it is, while the t between the two is raised.
  EXPECT_EQ(DeskScriptName("\xE9t\xE9.spt"), "\xE9T\xE9.SPT") << "only a-z become capitals";
}

TEST(StatusLine, ALongNameShowsItsEndCutWithAMark) {
  EXPECT_EQ(StatusNameText("SHORT.SPT"), "SHORT.SPT");
  // Forty characters is the longest name shown whole; one more and the first cell becomes the
  // mark, followed by the last 39 characters.
  std::string exact(40, 'x');
  EXPECT_EQ(StatusNameText(exact), exact);
  std::string longName = "/A/VERY/LONG/DIRECTORY/NAME/FOR/SHOWS/OF/THE/SPRING/DEMO.SPT";
  std::string shown = StatusNameText(longName);
  EXPECT_EQ(shown.size(), 40u);
  EXPECT_EQ(shown[0], char(174));
  EXPECT_EQ(shown.substr(1), longName.substr(longName.size() - 39));
  ShowDir dir;
  DeskRun run = RunDesk(dir, longName, "");
  EXPECT_EQ(run.Row(25, 1, 40), shown);
  // The keys' text is 38 characters long and fills columns 41 to 78, right after the name's field,
  // so a name one cell too wide would damage it.
  EXPECT_EQ(run.Row(25, 41, 78), kStatusKeys) << "the status text is never overwritten";
}

TEST(CommandLoop, AnOrdinaryKeyGoesToTheEditor) {
  ShowDir dir;
  DeskRun run = RunDesk(dir, "", "\"hello\" Enter x");
  EXPECT_EQ(run.status(), 3);
  EXPECT_EQ(run.Line(1), "hello");
  EXPECT_EQ(run.Line(2), "x");
  EXPECT_EQ(run.Row(4, 2, 6), "hello");
}

TEST(CommandLoop, ALongBurstOfTypingReachesTheEditorWhole) {
  ShowDir dir;
  const std::string text = "AT 12,5 a line much longer than the keyboard buffer holds";
  DeskRun run = RunDesk(dir, "", "\"CLS\" Enter" + desktest::TypeText(text));
  EXPECT_EQ(run.Line(1), "CLS");
  EXPECT_EQ(run.Line(2), text);
}

TEST(CommandLoop, TheDispatchTableInItsOrder) {
  const uint8_t order[] = {kScanF2,   kScanF10,  kScanF3,   kScanF4,   kScanF5,   kScanF6,
                           kScanF7,   kScanF8,   kScanAltV, kScanAltD, kScanAltF, kScanAltS,
                           kScanAltL, kScanAltC, kScanAltM, kScanAltN};
  std::span<const DispatchRow> table = DispatchTable();
  // Stops the test on a different size, since the loop below indexes the expected list by the
  // table's length. A new command key needs its row in both places.
  ASSERT_EQ(table.size(), std::size(order));
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].scan, order[i]) << "row " << i + 1;
}

// One walk through the menus: the keys to feed and the menu expected to be open when they run out.
// Both columns are 0 when none is, and as no title stands in column 0, all titles are then
// expected in the closed colour.
struct MenuMove {
  const char* name;
  const char* feed;
  int openTitle;  // title column of the menu left open, 0 none
  int boxLeft;    // its box's left column
};

class MenuMoves : public ::testing::TestWithParam<MenuMove> {};

TEST_P(MenuMoves, TheNeighbourOpens) {
  const MenuMove& c = GetParam();
  ShowDir dir;
  DeskRun run = RunDesk(dir, "", c.feed);
  EXPECT_EQ(run.status(), 3);
  for (const PullDownMenu& menu : PullDownMenus()) {
    // The open menu's title has a bright foreground, 7Fh, against 70h for the others, so a title
    // left lit after moving sideways is caught.
    uint8_t attr = menu.titleColumn == c.openTitle ? 0x7F : 0x70;
    EXPECT_EQ(run.Attr(2, menu.titleColumn), attr) << menu.title;
    EXPECT_EQ(run.Row(2, menu.titleColumn, menu.titleColumn + int(menu.title.size()) - 1), menu.title);
  }
  // With no menu open there is no box column to look at.
  if (c.openTitle) {
    EXPECT_EQ(run.Char(3, c.boxLeft), 201) << "the box under its title";
  }
  // The top left corner of a box, character 201, must not remain under another title: the menu
  // left sideways has to take its box away before the neighbour draws its own.
  for (const PullDownMenu& menu : PullDownMenus()) {
    if (menu.titleColumn != c.openTitle) {
      EXPECT_NE(run.Char(3, menu.titleColumn), 201) << menu.title;
    }
  }
}

// The moves wrap at both ends: Right from Big Font opens File and Left from File opens Big Font.
// Three times Right from File passes columns 13 and 29 and stops at 43. Escape after a sideways
// move must close everything and not return to the first menu.
const MenuMove kMenuMoves[] = {
    {"F3ThenRightOpensShowLoad", "F3 Right", 13, 13},
    {"F7ThenRightOpensFile", "F7 Right", 2, 2},
    {"F3ThenLeftOpensBigFont", "F3 Left", 56, 56},
    {"RightRightRight", "F3 Right Right Right", 43, 43},
    {"RightThenEscapeClosesBoth", "F3 Right Escape", 0, 0},
    {"EscapeClosesTheMenu", "F5 Escape", 0, 0},
};

// The name field becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Menus, MenuMoves, ::testing::ValuesIn(kMenuMoves),
                         [](const ::testing::TestParamInfo<MenuMove>& info) { return info.param.name; });

TEST(PullDownMenus, TheirBoxesAndEntries) {
  ShowDir dir;
  // The File box ends on row 17.
  DeskRun file = RunDesk(dir, "", "F3");
  // The box runs from row 3 to row 17, so its 13 lines, the two rules included, are rows 4 to 16;
  // the letter search test below scans that range.
  ExpectScreen(file.machine(), {3, 2, 17, 28}, R"screen(
╔═════════════════════════╗
║ New Script        Alt+N ║
║ Load Script       Alt+D ║
║ Save Script       Alt+F ║
║ Merge Script      Alt+M ║
║ Print Script            ║
║ Search Script     F8    ║
║ Save/Run Script   F10   ║
║ ─────────────────────── ║
║ Library Program   Alt+V ║
║ PavBuild                ║
║ ─────────────────────── ║
║ DOS Shell               ║
║ Quit                    ║
╚═════════════════════════╝
)screen");
  // COLOR has to stay the first entry for F6 Enter to reach it, as the colour chart's tests do.
  DeskRun screen = RunDesk(dir, "", "F6");
  ExpectScreen(screen.machine(), {3, 43, 18, 56}, R"screen(
╔════════════╗
║ COLOR      ║
║ CLS        ║
║ PAINT      ║
║ ────────── ║
║ BORDER     ║
║ BOX        ║
║ ────────── ║
║ AT         ║
║ PRINT "    ║
║ CRAWL "    ║
║ TYPE "     ║
║ :LABEL     ║
║ INPUT      ║
║ RETURN :   ║
╚════════════╝
)screen");
  DeskRun big = RunDesk(dir, "", "F7");
  ExpectScreen(big.machine(), {3, 56, 10, 71}, R"screen(
╔══════════════╗
║ BCOL         ║
║ BCHR         ║
║ BWID         ║
║ ──────────── ║
║ BAT          ║
║ BPRNT "      ║
╚══════════════╝
)screen");
  // Fourteen entries, no scrolling.
  DeskRun effects = RunDesk(dir, "", "F5");
  ExpectScreen(effects.machine(), {3, 29, 18, 42}, R"screen(
╔════════════╗
║ Delay      ║
║ Pause      ║
║ Wait       ║
║ Loop       ║
║ Stop       ║
║ Run        ║
║ Mouse On   ║
║ Mouse Off  ║
║ Shake      ║
║ Sound 1    ║
║ Sound 2    ║
║ Sound 3    ║
║ Sound 4    ║
║ Sound 5    ║
╚════════════╝
)screen");
}

TEST(PullDownMenus, LetterSearchCyclesTheFileMenusS) {
  ShowDir dir;
  const char* expected[] = {"Save Script", "Search Script", "Save/Run Script", "Save Script"};
  std::string feed = "F3";
  for (const char* entry : expected) {
    // Each round feeds F3 and one more s to a new run. The fourth s goes from Save/Run Script back
    // to Save Script, which proves that the search wraps.
    feed += " s";
    DeskRun run = RunDesk(dir, "", feed);
    int row = 0;
    for (int r = 4; r <= 16; ++r) {
      // The selected entry is found by its colour, 0Fh, the value start-up gives the menus for the
      // bar.
      if (run.Attr(r, 4) == 0x0F) row = r;
    }
    // Without a selected row the text check below would read row 0, which is not on the screen.
    ASSERT_NE(row, 0);
    // The end column is included, so an entry of 11 characters is read from columns 4 to 14,
    // without its key text.
    EXPECT_EQ(run.Row(row, 4, 3 + int(strlen(entry))), entry) << feed;
  }
}

TEST(Quit, AltF1EndsWithUnsavedChangesAndAClearedScreen) {
  ShowDir dir;
  dir.Write("KEEP.SPT", Lines({"WAIT"}));
  // The typed text changes the script, and Alt+F1 then ends the program without a question.
  // Quitting writes unsaved changes to a recovery copy only, so the script's own file must read as
  // before.
  DeskRun run = RunDesk(dir, "KEEP.SPT", "\"changed\" M-F1");
  EXPECT_EQ(run.status(), 0);
  for (int r = 1; r <= 25; ++r) ASSERT_EQ(run.Row(r), std::string(80, ' ')) << r;
  // Attribute 7 in the first and last cell shows that the colours were set back to 7 on 0 before
  // the screen was cleared.
  EXPECT_EQ(run.Attr(1, 1), 0x07);
  EXPECT_EQ(run.Attr(25, 80), 0x07);
  EXPECT_EQ(run.machine().border, 0);
  EXPECT_EQ(dir.Read("KEEP.SPT"), Lines({"WAIT"})) << "nothing saved";

  DeskRun quit = RunDesk(dir, "", "F3 q Enter");
  EXPECT_EQ(quit.status(), 0) << "the File menu's Quit";
  // End goes to the last entry, which is Quit, so this reaches it without the letter search.
  DeskRun quitLetter = RunDesk(dir, "", "F3 End Enter");
  EXPECT_EQ(quitLetter.status(), 0);
}

}  // namespace
}  // namespace pav
