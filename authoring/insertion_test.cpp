// SPDX-License-Identifier: MIT
// What every menu entry and dialog writes into the current line, where it
// leaves the cursor, and the SHOW, LOAD and CLR dialogs with their lists.
#include <gtest/gtest.h>

#include "authoring/commands.h"
#include "authoring/desk_testing.h"
#include "player/commands.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::RunDesk;
using desktest::TypeText;
using scenario::Lines;
using scenario::ShowDir;

// Runs the whole desk from a feed of keys on a script file in a directory made for the test, then
// compares the written line, the cursor and the screen with what is expected. The menu entries go
// through one table and one test body. The keyword test works without the desk: it builds a line
// for the entries of the keyword table and reads the argument back with the player's own
// functions, so writer and reader cannot drift apart. The remaining tests cover the script's last
// line and the file and effect lists, including Escape and the directory prefix.
struct EntryCase {
  const char* name;
  const char* feed;  // from the start, the cursor on line 1 holding "old text"
  int line;          // the line to look at
  const char* text;
  int currentLine, cursorColumn;
};

class MenuEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(MenuEntries, WriteTheirLine) {
  const EntryCase& c = GetParam();
  ShowDir dir;
  dir.Write("E.SPT", Lines({"old text", "second"}));
  DeskRun run = RunDesk(dir, "E.SPT", c.feed);
  ASSERT_EQ(run.status(), 3);
  EXPECT_EQ(run.Line(c.line), c.text);
  EXPECT_EQ(run.window().CurrentLine, c.currentLine);
  EXPECT_EQ(run.window().CursorColumn, c.cursorColumn);
  // Script line n is shown in screen row 3 + n, and its text runs from screen column 2 to 1 + its
  // length. For the emptied line the range is empty too.
  EXPECT_EQ(run.Row(3 + c.line, 2, 1 + int(strlen(c.text))), c.text) << "the editor shows it";
}

// Entries that end their line with Enter leave the cursor on the next line.
const EntryCase kEntryCases[] = {
    {"OpenEntry", "F4 Down Enter", 1, "OPEN", 1, 6},
    {"Delay", "F5 Enter", 1, "Delay", 1, 7},
    {"Pause", "F5 Down Enter", 1, "Pause", 2, 1},
    {"Wait", "F5 Down Down Enter", 1, "Wait", 2, 1},
    {"Loop", "F5 l Enter", 1, "Loop", 2, 1},
    {"Stop", "F5 s Enter", 1, "Stop", 2, 1},
    {"Run", "F5 r Enter", 1, "Run", 1, 5},
    {"MouseOn", "F5 m Enter", 1, "Mouse On", 2, 1},
    {"MouseOff", "F5 m m Enter", 1, "Mouse Off", 2, 1},
    {"Shake", "F5 s s Enter", 1, "Shake", 1, 7},
    {"Sound1", "F5 s s s Enter", 1, "Sound 1", 2, 1},
    {"Sound5", "F5 End Enter", 1, "Sound 5", 2, 1},
    {"Color", "F6 Enter Enter", 1, "COLOR 31", 2, 1},
    {"Cls", "F6 c Enter", 1, "CLS", 2, 1},
    {"Paint", "F6 p Enter", 1, "PAINT", 1, 7},
    {"Border", "F6 b Enter", 1, "BORDER", 1, 8},
    {"Box", "F6 b b Enter", 1, "BOX", 1, 5},
    {"At", "F6 a Enter", 1, "AT", 1, 4},
    {"Print", "F6 p p Enter", 1, "PRINT \"", 1, 8},
    {"Crawl", "F6 c c Enter", 1, "CRAWL \"", 1, 8},
    {"Type", "F6 t Enter", 1, "TYPE \"", 1, 7},
    {"Label", "F6 : Enter", 1, ":", 1, 2},
    {"InputWritesTheIfLineBelow", "F6 i Enter", 2, "IF   GOTO :", 2, 4},
    {"InputItself", "F6 i Enter", 1, "INPUT", 2, 4},
    {"Return", "F6 End Enter", 1, "RETURN :", 1, 9},
    {"Bcol", "F7 Enter", 1, "BCOL", 1, 6},
    {"Bchr", "F7 Down Enter", 1, "BCHR", 1, 6},
    {"Bwid", "F7 Down Down Enter", 1, "BWID", 1, 6},
    {"BatPastTheSeparator", "F7 Down Down Down Enter", 1, "BAT", 1, 5},
    {"Bprnt", "F7 End Enter", 1, "BPRNT \"", 1, 8},
    {"Clr", "M-c Down Down Down Down Down Down Enter", 1, "CLR 7", 2, 1},
    {"ClrFromTheMenu", "F4 End Enter End Enter", 1, "CLR 29", 2, 1},
    {"ClrEscape", "M-c Escape", 1, "", 1, 1},
    {"SeparatorDoesNothing", "F6 Down Down Down Up Enter", 1, "PAINT", 1, 7},
};

// The name field becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Entries, MenuEntries, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

// The line written for every command of the keyword table, with an
// argument typed where the cursor is left: the player finds the keyword
// and reads the argument in the form the command reads it.
TEST(KeywordLines, TheArgumentGoesWhereThePlayerReadsIt) {
  using Read = std::string (*)(const std::string& line, int column);
  Read number = [](const std::string& l, int k) { return std::to_string(ValueFromColumn(l, k)); };
  Read twoColumns = [](const std::string& l, int k) { return std::to_string(ValueOfColumns(l, k)); };
  // The line is written with its opening quote only, since the cursor waits behind it, so the
  // closing one is added here before the text is read.
  Read quoted = [](const std::string& l, int k) { return QuotedText(l + "\"", k); };
  Read text = [](const std::string& l, int k) { return l.substr(size_t(k - 1)); };
  // Ties a keyword to the way the player reads its argument. A keyword whose table entry has a
  // column needs a row here, RUN excepted, or the test fails when it looks for one.
  const std::pair<std::string_view, Read> forms[] = {
      {"OPEN", text},    {"LOAD", text},   {"SHOW", text},         {"COLOR", number},  {"BCHR", number},
      {"SOUND", number}, {"BWID", number}, {"BCOL", number},       {"BPRNT", quoted},  {"PRINT", quoted},
      {"DELAY", twoColumns},               {"SHAKE", twoColumns},  {"CLR", number},    {"BORDER", number},
      {"CRAWL", quoted}, {"TYPE", quoted},
  };
  for (const KeywordEntry& e : KeywordTable()) {
    SCOPED_TRACE(std::string(e.keyword));
    std::string line = CommandLineOf(e, "12");
    // The written form may be in mixed case, such as Delay, while the keyword is compared in
    // capitals. Searching backwards from position 0 can match only at the start of the line.
    EXPECT_EQ(Capitals(line).rfind(e.keyword, 0), 0u) << line;
    // ArgumentStart counts from 1, so two characters typed there end just before column size + 1.
    // For SHOW the argument starts at 6 and the line "SHOW 12" has 7 characters: 6 + 2 = 7 + 1.
    EXPECT_EQ(ArgumentStart(e.written) + 2, int(line.size()) + 1) << "the argument at the cursor";
    if (e.column == 0) continue;
    if (e.keyword == "RUN") {
      EXPECT_EQ(text(line, e.column), " 12") << "the command text keeps the blank before it";
      continue;
    }
    auto form = std::find_if(std::begin(forms), std::end(forms), [&](const auto& f) { return f.first == e.keyword; });
    // This must stop the test, because the next line reads through the iterator and there is
    // nothing behind the end of the list.
    ASSERT_NE(form, std::end(forms));
    EXPECT_EQ(form->second(line, e.column), "12") << line;
  }
}

TEST(InputEntry, OnTheLastLineWritesNothingBelow) {
  ShowDir dir;
  std::string full;
  // Fills the script to its last line, so InputEntry finds no line below for the IF line and
  // leaves the cursor after INPUT, at 5 + 1 = 6.
  for (int n = 1; n <= 1500; ++n) full += "L\r\n";
  dir.Write("I.SPT", full);
  DeskRun run = RunDesk(dir, "I.SPT", "C-NPage F6 i Enter");
  ASSERT_EQ(run.window().CurrentLine, 1500) << "Ctrl-PgDn reaches the last line";
  EXPECT_EQ(run.Line(1500), "INPUT");
  EXPECT_EQ(run.window().CursorColumn, 6);
}

TEST(ScreenFileDialogs, ShowLoadAndTheirEffects) {
  ShowDir dir;
  dir.Write("TITLE.SCR", "");
  dir.Write("END.SCR", "");
  struct Case {
    std::string feed;
    const char* line1;
    int currentLine;
  } cases[] = {
      {"M-s Enter Down Enter Down Down Down Down Enter", "SHOW TITLE 5", 2},
      {"M-l Enter Down Enter End Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Up Enter", "LOAD TITLE.SCR 12", 2},
      {"F4 Enter Enter Enter Enter", "SHOW END 1", 2},
      {"M-s Enter Enter Escape", "", 1},
      {"M-s Escape", "", 1},
      {"M-s M-c" + TypeText("*.NONE") + "Enter", "", 1},
  };
  for (const Case& c : cases) {
    dir.Write("D.SPT", Lines({"old"}));
    DeskRun run = RunDesk(dir, "D.SPT", c.feed);
    EXPECT_EQ(run.status(), 3) << c.feed;
    EXPECT_EQ(run.Line(1), c.line1) << c.feed;
    EXPECT_EQ(run.window().CurrentLine, c.currentLine) << c.feed;
  }
}

TEST(ScreenFileDialogs, ThePrefixIsTheWorkingDirectoryUnlessItIsTheCurrentOne) {
  EXPECT_EQ(ScreenFilePrefix("", "/a/shows/"), "");
  EXPECT_EQ(ScreenFilePrefix("/a/shows/", "/a/shows/"), "");
  EXPECT_EQ(ScreenFilePrefix("/a/shows2/", "/a/shows/"), "/a/shows2/") << "not a text containment";
  // A parent of the current directory is still written out, because ScreenFilePrefix leaves the
  // prefix away only when the two texts are equal.
  EXPECT_EQ(ScreenFilePrefix("/a/", "/a/shows/"), "/a/");
  EXPECT_EQ(ScreenFilePrefix("/", "/a/shows/"), "/");
  ShowDir dir;
  dir.Write("shows/Elsewhere/title.scr", "");
  dir.Write("TITLE.SCR", "");
  // The path is typed in small letters and the line comes out in capitals, because the dialog
  // turns the whole line into capitals when it adds the effect number. The working directory
  // itself keeps the small letters.
  DeskRun run = RunDesk(dir, "D.SPT", "M-s M-c" + TypeText("/show/shows/elsewhere/*.scr") + "Enter Enter Enter");
  EXPECT_EQ(run.Line(1), "SHOW /SHOW/SHOWS/ELSEWHERE/TITLE 1") << "in capitals, as the player reads it";
  EXPECT_EQ(run.desk->workDir, "/show/shows/elsewhere/");
  DeskRun here = RunDesk(dir, "D.SPT", "M-s M-c" + TypeText("/SHOW/*.scr") + "Enter Enter Enter");
  EXPECT_EQ(here.Line(1), "SHOW TITLE 1") << "the current directory needs no prefix";
}

}  // namespace
}  // namespace pav
