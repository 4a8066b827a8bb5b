// SPDX-License-Identifier: MIT
// Counting, listing and sorting files, and the dialog: typed names, picks
// that move the working directory, no match, long names and deep paths.
#include "authoring/dialogs/file_list.h"

#include <gtest/gtest.h>

#include "authoring/dialogs/dialogs_testing.h"
#include "frontends/screen_text_testing.h"

namespace pav {
namespace {

using desktest::RunOnConsole;
using desktest::ScratchDir;
using desktest::ScreenRun;
using testing::ExpectScreen;
using testing::kWithAttributes;

TEST(SortNames, ByteOrderShorterFirstAndDescending) {
  std::vector<std::string> list{"pattern", "DEMO.SPT", "B2.SPT", "A.SPT", "B", "a.spt", "B2"};
  SortNames(list, 1, 6, false);
  EXPECT_EQ(list, (std::vector<std::string>{"pattern", "A.SPT", "B", "B2", "B2.SPT", "DEMO.SPT", "a.spt"}));
  SortNames(list, 1, 6, true);
  EXPECT_EQ(list, (std::vector<std::string>{"pattern", "a.spt", "DEMO.SPT", "B2.SPT", "B2", "B", "A.SPT"}));
  // 0xE9 is 233 as an unsigned byte; compared as a signed char it would be negative and come
  // before 0x01.
  std::vector<std::string> high{"", "\xE9", "z", "\x01"};
  SortNames(high, 1, 3, false);
  EXPECT_EQ(high, (std::vector<std::string>{"", "\x01", "z", "\xE9"})) << "bytes compare unsigned";
  std::vector<std::string> many{""};
  // 7919 shares no factor with 500, so the products give each number from 0 to 499 once, in
  // scattered order. They are sorted as text, "10" before "2".
  for (int i = 0; i < 500; ++i) many.push_back(std::to_string((i * 7919) % 500));
  SortNames(many, 1, 500, false);
  EXPECT_TRUE(std::is_sorted(many.begin() + 1, many.end()));
  std::vector<std::string> same(40, "X");
  SortNames(same, 1, 39, false);  // all equal: ends
  SortNames(same, 0, 0, false);
  // Entry 5 with a count of 1000 would end at 1004; SortNames cuts that to 39, the last index of
  // the list.
  SortNames(same, 5, 1000, false);  // a count past the end stays inside the list
}

TEST(FileQueries, CountAndNamesSeeRegularFilesOnly) {
  ScratchDir dir;
  dir.Write("DEMO.SPT", "");
  dir.Write("B2.SPT", "");
  dir.Write("A.SPT", "");
  dir.Write("OTHER.SCR", "");
  // Its name fits the pattern, so a count of 4 below would mean that directories are let in.
  std::filesystem::create_directory(dir.path() + "SUB.SPT");
  ScreenRun s = RunOnConsole("", [&](Console& con) {
    EXPECT_EQ(FileCount(con, dir.path() + "*.SPT"), 3);
    EXPECT_EQ(FileCount(con, dir.path() + "*.spt"), 3);
    EXPECT_EQ(FileCount(con, dir.path() + "NONE*.SPT"), 0);
    EXPECT_EQ(FileCount(con, dir.path() + "MISSING/*.SPT"), 0);
    EXPECT_EQ(FileCount(con, ""), 0);
    // Entry 0 holds the pattern, which leaves entries 1 and 2 for names. FileNames does not sort,
    // so the expected names also rely on the search finding A.SPT before B2.SPT.
    std::vector<std::string> list(3, std::string(12, ' '));
    list[0] = dir.path() + "*.SPT";
    FileNames(con, list);  // sized for two: the third is left out
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], "A.SPT       ");
    EXPECT_EQ(list[2], "B2.SPT      ");
  });
  EXPECT_EQ(s.status(), 0);
}

TEST(DirectoryOfPattern, UpToTheLastSeparator) {
  EXPECT_EQ(DirectoryOfPattern("C:\\SHOWS\\*.SPT"), "C:\\SHOWS\\");
  EXPECT_EQ(DirectoryOfPattern("/a/b/*.SPT"), "/a/b/");
  // Either separator counts, whichever comes last: here the slash at index 3, so four characters
  // are kept.
  EXPECT_EQ(DirectoryOfPattern("a\\b/c*.SPT"), "a\\b/");
  EXPECT_EQ(DirectoryOfPattern("*.SCR"), "");
}

struct Dialog {
  ScreenRun screen;
  FileListResult result;
  std::string workDir;
  int16_t selected = 0;
};

// Runs FileListDialog with workDir both as the working directory and as the start of the default
// pattern. The DialogState is new for each run, so only the selected number passed in can carry
// over from an earlier list.
Dialog RunDialog(const std::string& workDir, const std::string& feed, bool namesAllowed = true,
                 int16_t selected = 0) {
  Dialog d;
  d.workDir = workDir;
  d.screen = RunOnConsole(feed, [&](Console& con) {
    DialogState dialogs;
    dialogs.listSelected = selected;
    d.result = FileListDialog(con, dialogs, d.workDir, kLoadPrompt, d.workDir + "*.SPT", namesAllowed);
    d.selected = dialogs.listSelected;
  });
  return d;
}

TEST(FileListDialog, ListsInByteOrderAndAPickMovesTheWorkingDirectory) {
  ScratchDir dir;
  for (const char* n : {"DEMO.SPT", "B2.SPT", "A.SPT"}) dir.Write(std::string("shows/") + n, "");
  // M-c empties the field of its default, so the typed pattern stands alone. The files lie outside
  // the starting directory, which shows that the new working directory comes from the pattern.
  Dialog d = RunDialog("/elsewhere/", "M-c" + desktest::TypeText(dir.path() + "shows/*.SPT") + "Enter Down Enter");
  ASSERT_EQ(d.screen.status(), 0);
  // The list's box at row 5, column 28, twelve columns wide.
  ExpectScreen(d.screen.machine(), {5, 28, 9, 43}, R"screen(
╔══════════════╗
║ A.SPT        ║
║ B2.SPT       ║
║ DEMO.SPT     ║
╚══════════════╝
)screen");
  EXPECT_EQ(d.result.outcome, FileListResult::Picked);
  EXPECT_EQ(d.result.name, "B2.SPT");
  EXPECT_EQ(d.workDir, dir.path() + "shows/");
  EXPECT_EQ(d.selected, 2) << "the selected number is kept for the next list";
  EXPECT_EQ(d.screen.beeps, 0);
}

TEST(FileListDialog, TypedNamesQuestionMarksNoMatchAndEscape) {
  ScratchDir dir;
  dir.Write("DEMO.SPT", "");
  dir.Write("DEMO2.SPT", "");
  Dialog typed = RunDialog(dir.path(), "M-c" + desktest::TypeText(dir.path() + "demo.spt") + "Enter");
  EXPECT_EQ(typed.result.outcome, FileListResult::Typed);
  // The name comes back in the lower case it was typed in, though the file on disk is DEMO.SPT.
  EXPECT_EQ(typed.result.name, dir.path() + "demo.spt");
  EXPECT_EQ(typed.workDir, dir.path()) << "a typed name leaves the working directory";

  Dialog question = RunDialog(dir.path(), "M-c" + desktest::TypeText(dir.path() + "DEMO?.SPT") + "Enter Enter");
  EXPECT_EQ(question.result.outcome, FileListResult::Picked) << "a ? shows a list";
  // DEMO.SPT would sort first, since '.' is 0x2E and '2' is 0x32, so this pick also shows that the
  // ? did not match an empty place.
  EXPECT_EQ(question.result.name, "DEMO2.SPT");

  Dialog none = RunDialog(dir.path(), "M-c" + desktest::TypeText(dir.path() + "X*.SPT") + "Enter");
  EXPECT_EQ(none.screen.status(), 0);
  EXPECT_EQ(none.result.outcome, FileListResult::Cancelled);
  EXPECT_EQ(none.screen.beeps, 1);

  // The pattern has no wildcard, but with names not allowed it still goes to the list, so a second
  // Enter is needed to pick its one entry.
  Dialog screens = RunDialog(dir.path(), "M-c" + desktest::TypeText(dir.path() + "DEMO.SPT") + "Enter Enter", false);
  EXPECT_EQ(screens.result.outcome, FileListResult::Picked) << "without names a list is always shown";

  Dialog escape = RunDialog(dir.path(), "Escape");
  EXPECT_EQ(escape.result.outcome, FileListResult::Cancelled);
  Dialog escapeList = RunDialog(dir.path(), "Enter Escape");
  EXPECT_EQ(escapeList.result.outcome, FileListResult::Cancelled);
  EXPECT_EQ(escapeList.workDir, dir.path());
  EXPECT_EQ(escapeList.screen.Char(5, 28), 201) << "the list is left on the screen";
}

TEST(FileListDialog, TwentyFilesScrollAndLongNamesWidenTheList) {
  ScratchDir dir;
  // The leading zero makes byte order the same as number order; without it F10 would come before
  // F2.
  for (int i = 1; i <= 20; ++i) dir.Write("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".SPT", "");
  Dialog d = RunDialog(dir.path(), "Enter End Enter");
  // The box runs from row 5 to row 20, so rows 6 to 19 hold fourteen names, and 20 - 14 + 1 makes
  // F07 the top one.
  EXPECT_EQ(d.screen.Row(6, 30, 36), "F07.SPT") << "End shows the last fourteen";
  EXPECT_EQ(d.screen.Row(19, 30, 36), "F20.SPT");
  EXPECT_EQ(d.screen.Char(20, 28), 200);
  EXPECT_EQ(d.result.name, "F20.SPT");

  ScratchDir wide;
  std::string longName = "A-REMARKABLY-LONG-NAME.SPT";
  std::string tooLong = "Z" + std::string(60, 'x') + ".SPT";
  wide.Write(longName, "");
  wide.Write(tooLong, "");
  Dialog w = RunDialog(wide.path(), "Enter Down Enter");
  // The same sum as kWidestList in the dialog, 47 columns. A name starts at column 30, two past
  // the box's left edge, so the right edge falls on column 78 and the cut mark on column 76.
  int width = 80 - 28 - 5;
  EXPECT_EQ(w.screen.Char(5, 28 + width + 3), 187) << "as wide as fits the screen";
  EXPECT_EQ(w.screen.Row(6, 30, 30 + int(longName.size()) - 1), longName);
  EXPECT_EQ(w.screen.Char(7, 30 + width - 1), 175) << "a name too long is cut with a mark";
  // The cut is made in the copy that is shown; the result is read from the uncut list by the same
  // index.
  EXPECT_EQ(w.result.name, tooLong) << "and picked whole";
}

TEST(FileListDialog, ADeepDirectoryStillLists) {
  ScratchDir dir;
  // These three parts are 66 characters by themselves, so the length check below holds wherever
  // the temporary directory is.
  std::string deep = "a-directory-with-a-long-name/and-another-one-below-it/and-a-third/";
  dir.Write(deep + "SHOW.SPT", "");
  ASSERT_GT((dir.path() + deep).size(), 64u);
  Dialog d = RunDialog(dir.path() + deep, "Enter Enter");
  EXPECT_EQ(d.result.outcome, FileListResult::Picked);
  EXPECT_EQ(d.result.name, "SHOW.SPT");
  // The five BSpace take "*.SPT" off the end of the default and leave the directory, so the name
  // is added to a path already longer than 64 characters.
  Dialog typed = RunDialog(dir.path() + deep, "End BSpace BSpace BSpace BSpace BSpace \"SHOW.SPT\" Enter");
  EXPECT_EQ(typed.result.outcome, FileListResult::Typed);
  EXPECT_EQ(typed.result.name, dir.path() + deep + "SHOW.SPT");
}

}  // namespace
}  // namespace pav
