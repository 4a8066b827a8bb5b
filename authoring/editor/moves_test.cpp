// SPDX-License-Identifier: MIT
// The keys that move the cursor and the view, as scenarios.
#include "authoring/editor/editor_testing.h"

namespace pav::editortest {
namespace {

// The blank after each token, the last one included, lets two results be joined directly, as the
// paging cases do with Repeat("NPage", 80) + Repeat("PPage", 74). An n of 0 gives an empty feed.
std::string Repeat(const std::string& token, int n) {
  std::string feed;
  for (int i = 0; i < n; ++i) feed += token + " ";
  return feed;
}

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// 200 characters, long enough to run past the window's 78 columns. Column c holds the digit (c -
// 1) % 10, so a row's first digit tells where the view begins: column 2 shows 1, column 9 shows 8.
const std::string kDigits = [] {
  std::string s;
  for (int i = 0; i < 20; ++i) s += "0123456789";
  return s;
}();

// A scenario reads in order: title, script before, keys, script after, the window fields expected,
// screen rows expected, and last the fields set before the first key. Fields that are left out at
// the end stay at their defaults.
class Moves : public ::testing::TestWithParam<Scenario> {};

// Both tests take every scenario of the groups below, so a case added to a group runs two ways and
// has to hold in both.
TEST_P(Moves, Scenario) { Check(GetParam()); }
TEST_P(Moves, ThroughTheProgram) { CheckThroughProgram(GetParam()); }

// Home toggles between the text's start and column 1, so the count of presses matters. End adds
// JoinSpacing: "abcd." gives 5 + 2 + 1 = 8, "ab" gives 2 + 1 + 1 = 4, and "ab " gives 3 + 0 + 1 =
// 4. When Home leaves the view on the left, JumpIntoView puts the cursor at the right edge: 91 -
// 78 + 1 = 14. For column 1 the same sum is negative and is held at 1.
INSTANTIATE_TEST_SUITE_P(
    HomeEnd, Moves,
    ::testing::Values(
        Scenario{"Home goes to the first non-blank", {"   text"}, "Home", {"   text"}, "CursorColumn=4", {},
                 "CursorColumn=9"},
        Scenario{"Home twice goes to column 1", {"   text"}, "Home Home", {"   text"}, "CursorColumn=1", {},
                 "CursorColumn=9"},
        Scenario{"Home three times goes back to the text", {"   text"}, "Home Home Home", {"   text"},
                 "CursorColumn=4", {}, "CursorColumn=9"},
        Scenario{"End after a full stop leaves two blanks", {"abcd."}, "End", {"abcd."}, "CursorColumn=8"},
        Scenario{"End after a word leaves one", {"ab"}, "End", {"ab"}, "CursorColumn=4"},
        Scenario{"End after a blank goes right behind it", {"ab "}, "End", {"ab "}, "CursorColumn=4"},
        Scenario{"End on an empty line", {}, "End", {}, "CursorColumn=1", {}, "CursorColumn=9"},
        Scenario{"Home far left of the view puts the cursor at its right edge",
                 {std::string(90, ' ') + "word"}, "Home", {std::string(90, ' ') + "word"},
                 "CursorColumn=91 FirstColumn=14", {}, "CursorColumn=200"},
        Scenario{"Home to column 1 shows the line from column 1", {std::string(90, ' ') + "word"},
                 "Home Home", {std::string(90, ' ') + "word"}, "CursorColumn=1 FirstColumn=1", {},
                 "CursorColumn=200"}),
    ScenarioName);

// A one-letter word counts differently by where it stands: coming from the line below, the "d"
// ending "abc d" is passed over, while the "c" inside "ab c de" is a stop. A line of delimiters
// alone, such as "  (", is passed like an empty one. In "a+(b) c" the words start at columns 1, 4
// and 7, hence two presses to reach 7.
INSTANTIATE_TEST_SUITE_P(
    Words, Moves,
    ::testing::Values(
        Scenario{"Ctrl-Left from column 1 to the last word above", {"one two", "x"}, "C-Left", {"one two", "x"},
                 "CurrentLine=1 CursorColumn=5", {}, "CurrentLine=2"},
        Scenario{"Ctrl-Left passes over a last word of one letter", {"abc d", "x"}, "C-Left", {"abc d", "x"},
                 "CurrentLine=1 CursorColumn=1", {}, "CurrentLine=2"},
        Scenario{"Ctrl-Left over a one-letter word inside a line", {"ab c de"}, "C-Left", {"ab c de"},
                 "CursorColumn=4", {}, "CursorColumn=6"},
        Scenario{"Ctrl-Left skips empty lines and delimiters", {"word", "", "  (", "x"}, "C-Left",
                 {"word", "", "  (", "x"}, "CurrentLine=1 CursorColumn=1", {}, "CurrentLine=4"},
        Scenario{"Ctrl-Left on line 1 stops at column 1", {"  ab"}, "C-Left C-Left", {"  ab"},
                 "CursorColumn=1", {}, "CursorColumn=4"},
        Scenario{"Ctrl-Right to the next word", {"ab cd"}, "C-Right", {"ab cd"}, "CursorColumn=4"},
        Scenario{"Ctrl-Right over delimiters", {"a+(b) c"}, "C-Right C-Right", {"a+(b) c"}, "CursorColumn=7"},
        Scenario{"Ctrl-Right onto the next line's first word", {"ab", "  cd"}, "C-Right", {"ab", "  cd"},
                 "CurrentLine=2 CursorColumn=3", {}, "CursorColumn=2"},
        Scenario{"Ctrl-Right behind the end of the last used line stays", {"ab"}, "C-Right", {"ab"},
                 "CurrentLine=1 CursorColumn=3", {}, "CursorColumn=3"}),
    ScenarioName);

INSTANTIATE_TEST_SUITE_P(
    Paging, Moves,
    ::testing::Values(
        Scenario{"PgDn pages by the window's rows", Numbered(3), "NPage", Numbered(3),
                 "FirstLine=21 CurrentLine=25", {{4, "\xB3" "    "}}, "CurrentLine=5"},
        Scenario{"PgDn from line 1 ends showing lines 1481 to 1500", {}, Repeat("NPage", 80), {},
                 "FirstLine=1481 CurrentLine=1481", {{24, "\xC0" "1481"}}},
        Scenario{"PgUp returns page by page to line 1", {}, Repeat("NPage", 80) + Repeat("PPage", 74), {},
                 "FirstLine=1 CurrentLine=1"},
        Scenario{"PgUp after 73 PgUp from the end is on line 21", {}, Repeat("NPage", 80) + Repeat("PPage", 73),
                 {}, "FirstLine=21 CurrentLine=21"},
        Scenario{"PgUp on the first page does not move the cursor", {}, "PPage", {}, "CurrentLine=5", {},
                 "CurrentLine=5"},
        Scenario{"Ctrl-PgUp goes to the start", Numbered(60), "C-PPage", Numbered(60),
                 "CurrentLine=1 FirstLine=1 CursorColumn=1 FirstColumn=1", {}, "CurrentLine=50 CursorColumn=9"},
        Scenario{"Ctrl-PgDn goes behind the last used line at the bottom row", Numbered(50), "C-NPage",
                 Numbered(50), "CurrentLine=50 FirstLine=31 CursorColumn=8"},
        Scenario{"Ctrl-PgDn in view keeps the view", Numbered(10), "C-NPage", Numbered(10),
                 "CurrentLine=10 FirstLine=1 CursorColumn=8"},
        Scenario{"Ctrl-PgDn moves the view to a long line's end", {kDigits}, "C-NPage", {kDigits},
                 "CursorColumn=201 FirstColumn=124"},
        Scenario{"Ctrl-PgDn on the last page does nothing", Numbered(5), "C-NPage", Numbered(5),
                 "CurrentLine=1490 FirstLine=1481", {}, "CurrentLine=1490 FirstLine=1481"},
        Scenario{"Ctrl-Home and Ctrl-End go to the window's rows", {}, "C-End", {}, "CurrentLine=20 CursorColumn=7",
                 {}, "CurrentLine=5 CursorColumn=7"},
        Scenario{"Ctrl-Home", {}, "C-Home", {}, "CurrentLine=1", {}, "CurrentLine=5"}),
    ScenarioName);

// Screen rows 4 and 23 are the first and last text rows; checking both shows that the scrolled
// cells and the newly painted row agree. Moves past a limit are clamped after the step: Right from
// 254 reaches 255, the next one 256 and back to 255, with the view at 255 - 78 + 1 = 178. The last
// case keeps trailing blanks in its texts, since moving the cursor must not trim a line.
INSTANTIATE_TEST_SUITE_P(
    Arrows, Moves,
    ::testing::Values(
        Scenario{"Down past the bottom scrolls by one row", Numbered(30), "Down", Numbered(30),
                 "FirstLine=2 CurrentLine=21", {{4, "\xB3line 2 "}, {23, "\xB3line 21 "}}, "CurrentLine=20"},
        Scenario{"Up past the top scrolls by one row", Numbered(30), "Up", Numbered(30), "FirstLine=9 CurrentLine=9",
                 {{4, "\xB3line 9 "}, {5, "\xB3line 10 "}}, "CurrentLine=10 FirstLine=10"},
        Scenario{"a waiting twin arrow makes two steps", {}, "Down +0 Down", {}, "CurrentLine=3"},
        Scenario{"Up stops at line 1", {}, "Up Up", {}, "CurrentLine=1 FirstLine=1"},
        Scenario{"Down stops at line 1500", {}, "Down Down", {}, "CurrentLine=1500 FirstLine=1481", {},
                 "CurrentLine=1499"},
        Scenario{"Right past the edge scrolls by exactly one column", {kDigits}, "Right", {kDigits},
                 "FirstColumn=2 CursorColumn=79", {{4, "\xB3" "1234567890"}}, "CursorColumn=78"},
        Scenario{"Left past the edge scrolls by exactly one column", {kDigits}, "Left", {kDigits},
                 "FirstColumn=9 CursorColumn=9", {{4, "\xB3" "8901234567"}}, "FirstColumn=10 CursorColumn=10"},
        Scenario{"Left stops at column 1", {}, "Left", {}, "CursorColumn=1"},
        Scenario{"Right stops at column 255", {}, "Right Right", {}, "CursorColumn=255 FirstColumn=178", {},
                 "CursorColumn=254"},
        Scenario{"moving through lines leaves them as they are", {"a  ", "b  "}, "Down Down Up", {"a  ", "b  "},
                 "CurrentLine=2"}),
    ScenarioName);

}  // namespace
}  // namespace pav::editortest
