// SPDX-License-Identifier: MIT
// The keys that change the text, as scenarios: a fixture script, the keys
// typed at the editor, the lines and window fields they leave.
#include "authoring/editor/editor_testing.h"

namespace pav::editortest {
namespace {

// One character short of the 256 at which TypeCharacter stops taking text, so the first key typed
// brings the line to its full length and the second is refused. In the scenario using it, b goes
// in at column 1 and c leaves both the text and CursorColumn=2 as they were.
const std::string k255(255, 'a');

class Editing : public ::testing::TestWithParam<Scenario> {};

TEST_P(Editing, Scenario) { Check(GetParam()); }
// Runs the same scenarios a second time by the other route, so an expectation added to a table has
// to hold on both.
TEST_P(Editing, ThroughTheProgram) { CheckThroughProgram(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Typing, Editing,
    ::testing::Values(
        Scenario{"overwrite behind the end pads with blanks", {"abc"}, "x", {"abc      x"},
                 "CursorColumn=11 LastUsedLine=1 Modified=-1", {}, "CursorColumn=10"},
        Scenario{"overwrite replaces", {"abc"}, "X", {"aXc"}, "CursorColumn=3 Modified=-1", {},
                 "CursorColumn=2"},
        Scenario{"insert shifts the rest of the row", {"ac"}, "b", {"abc"}, "CursorColumn=3",
                 {{4, "\xB3" "abc "}}, "InsertMode=-1 CursorColumn=2"},
        Scenario{"typing on an empty line below the script", {"a"}, "z", {"a", "", "", "z"},
                 "LastUsedLine=4 CurrentLine=4", {}, "CurrentLine=4"},
        Scenario{"a 255-character line takes one more, a 256-character one none", {k255}, "b c",
                 {"b" + k255}, "CursorColumn=2", {}, "InsertMode=-1"},
        Scenario{"nothing is typed in column 256", {}, "x y", {std::string(254, ' ') + "x"},
                 "CursorColumn=256 FirstColumn=179", {}, "CursorColumn=255"},
        Scenario{"trailing blanks go when the cursor leaves an edited line only",
                 {"ab", "cd  ", "ef"}, "x BSpace Down Down", {"ab", "cd  ", "ef"}, "CurrentLine=3", {},
                 "CursorColumn=5"},
        Scenario{"a digit typed in a burst with a capital is typed, not taken for Shift and the keypad", {},
                 "1A", {"1A"}, "CursorColumn=3 BlockShown=0"},
        Scenario{"Ctrl-P then Ctrl-Y types character 25", {"ab"}, "C-p C-y", {"ab\x19"},
                 "LastUsedLine=1 CursorColumn=4", {}, "CursorColumn=3"},
        Scenario{"Ctrl-P then Enter types character 13", {"ab", "c"}, "C-p Enter", {"ab\r", "c"},
                 "CurrentLine=1", {}, "CursorColumn=3"},
        Scenario{"Ctrl-P applies to one key only", {"ab", "c"}, "C-p x Enter", {"abx", "c"},
                 "CurrentLine=2", {}, "CursorColumn=3"}),
    ScenarioName);

// The column after a join is the upper line's length plus the blanks added plus 1: "End." gives 4
// + 2 + 1 = 7, "word" gives 4 + 1 + 1 = 6, and "word " gives 5 + 0 + 1 = 6. In overwrite mode the
// new column decides the outcome: inside "abcd" the character turns blank, on its last character
// the line gets shorter, and beyond the end of "ab" only the cursor moves, so Modified stays 0.
INSTANTIATE_TEST_SUITE_P(
    Backspace, Editing,
    ::testing::Values(
        Scenario{"join after a full stop leaves two blanks", {"End.", "next"}, "BSpace", {"End.  next"},
                 "CurrentLine=1 CursorColumn=7 LastUsedLine=1 Modified=-1", {}, "CurrentLine=2"},
        Scenario{"join after a letter leaves one blank", {"word", "next"}, "BSpace", {"word next"},
                 "CursorColumn=6", {}, "CurrentLine=2"},
        Scenario{"join after a blank leaves none", {"word ", "next"}, "BSpace", {"word next"},
                 "CursorColumn=6", {}, "CurrentLine=2"},
        Scenario{"join under an empty line", {"", "next", "last"}, "BSpace", {"next", "last"},
                 "CurrentLine=1 CursorColumn=1 LastUsedLine=2", {}, "CurrentLine=2"},
        Scenario{"join scrolls the view to the joined line", {"a", "b"}, "BSpace", {"a b"},
                 "CurrentLine=1 FirstLine=1", {}, "CurrentLine=2 FirstLine=2"},
        Scenario{"overwrite blanks a character", {"abcd"}, "BSpace", {"a cd"}, "CursorColumn=2 Modified=-1",
                 {}, "CursorColumn=3"},
        Scenario{"overwrite removes the last character", {"abcd"}, "BSpace", {"abc"}, "CursorColumn=4", {},
                 "CursorColumn=5"},
        Scenario{"overwrite behind the end only moves", {"ab"}, "BSpace", {"ab"}, "CursorColumn=6 Modified=0",
                 {}, "CursorColumn=7"},
        Scenario{"insert removes the character left of the cursor", {"abcd"}, "BSpace", {"acd"},
                 "CursorColumn=2", {}, "InsertMode=-1 CursorColumn=3"},
        Scenario{"column 1 of line 1 does nothing", {"ab"}, "BSpace", {"ab"},
                 "CursorColumn=1 CurrentLine=1 Modified=0"}),
    ScenarioName);

// Enter measures the indentation before it splits. For "    abc" at column 7 the indentation
// column is 5, so the new line gets four blanks and "c". At column 3 only two blanks are added,
// because the text moved down still brings the other two; the upper line is left with blanks only
// and is trimmed to empty. Under an unindented empty line the column is kept, which is why one
// case ends in column 6 and its neighbour with text in column 1.
INSTANTIATE_TEST_SUITE_P(
    Enter, Editing,
    ::testing::Values(
        Scenario{"insert inside the indentation keeps it below", {"    abc"}, "Enter", {"", "    abc"},
                 "CurrentLine=2 CursorColumn=5 LastUsedLine=2 Modified=-1", {}, "InsertMode=-1 CursorColumn=5"},
        Scenario{"insert in the text indents the new line", {"    abc"}, "Enter", {"    ab", "    c"},
                 "CurrentLine=2 CursorColumn=5", {}, "InsertMode=-1 CursorColumn=7"},
        Scenario{"insert before the indentation column", {"    abc"}, "Enter", {"", "    abc"},
                 "CursorColumn=5", {}, "InsertMode=-1 CursorColumn=3"},
        Scenario{"insert moves the lines below down", {"ab", "cd"}, "Enter", {"a", "b", "cd"},
                 "LastUsedLine=3 CurrentLine=2 CursorColumn=1", {}, "InsertMode=-1 CursorColumn=2"},
        Scenario{"overwrite only moves to the indentation column", {"  xy", "z"}, "Enter", {"  xy", "z"},
                 "CurrentLine=2 CursorColumn=3 Modified=0", {}, "CursorColumn=4"},
        Scenario{"overwrite keeps the column under an empty line", {"", "z"}, "Enter", {"", "z"},
                 "CurrentLine=2 CursorColumn=6", {}, "CursorColumn=6"},
        Scenario{"overwrite on a line of text goes to column 1", {"xy", "z"}, "Enter", {"xy", "z"},
                 "CurrentLine=2 CursorColumn=1", {}, "CursorColumn=6"},
        Scenario{"nothing on the last line", {"a"}, "Enter", {"a"}, "CurrentLine=1500 CursorColumn=4", {},
                 "InsertMode=-1 CurrentLine=1500 CursorColumn=4"}),
    ScenarioName);

// Ctrl+Enter, and the line ends of pasted text: a new line in either mode,
// without the indentation of the line it came from.
INSTANTIATE_TEST_SUITE_P(
    LineFeed, Editing,
    ::testing::Values(
        Scenario{"overwrite splits the line and moves the rest down", {"  abcd", "next"}, "C-Enter",
                 {"  ab", "cd", "next"}, "CurrentLine=2 CursorColumn=1 LastUsedLine=3 Modified=-1", {},
                 "CursorColumn=5"},
        Scenario{"pasted lines go in above the text below", {"ab", "below"}, "C-Enter x C-Enter y",
                 {"ab", "x", "y", "below"}, "CurrentLine=3 CursorColumn=2 LastUsedLine=4", {},
                 "CursorColumn=3 InsertMode=-1"},
        Scenario{"behind the end a new empty line", {"ab"}, "C-Enter", {"ab", ""},
                 "CurrentLine=2 LastUsedLine=2", {}, "CursorColumn=9"},
        Scenario{"nothing on the last line", {"a"}, "C-Enter", {"a"}, "CurrentLine=1500 Modified=0", {},
                 "CurrentLine=1500 CursorColumn=2"},
        Scenario{"Ctrl-P then Ctrl+Enter types character 10", {"ab"}, "C-p C-Enter", {"ab\n"},
                 "CurrentLine=1 CursorColumn=4", {}, "CursorColumn=3"}),
    ScenarioName);

// With the width of 4, stops are at 1, 5, 9 and so on: Tab from 6 gives (6 + 3) / 4 * 4 + 1 = 9 in
// integer division, and Shift-Tab from 6 gives 1 + 4 / 4 * 4 = 5. From 250 the stop would be 253
// but is capped at 251; from 251 or 254 the capped stop is not to the right of the cursor, so
// nothing changes. Shift-Tab from 9 in insert mode removes columns 5 to 8, "efgh".
INSTANTIATE_TEST_SUITE_P(
    Tabs, Editing,
    ::testing::Values(
        Scenario{"Tab from 1 goes to 5", {}, "Tab", {}, "CursorColumn=5 Modified=0", {}, "CursorColumn=1"},
        Scenario{"Tab from 5 goes to 9", {}, "Tab", {}, "CursorColumn=9", {}, "CursorColumn=5"},
        Scenario{"Tab from 6 goes to 9", {}, "Tab", {}, "CursorColumn=9", {}, "CursorColumn=6"},
        Scenario{"Tab inserts blanks left of the line's end", {"abcdef"}, "Tab", {"a   bcdef"},
                 "CursorColumn=5 Modified=-1", {}, "InsertMode=-1 CursorColumn=2"},
        Scenario{"Tab on the last character inserts nothing", {"abcdef"}, "Tab", {"abcdef"},
                 "CursorColumn=9 Modified=0", {}, "InsertMode=-1 CursorColumn=6"},
        Scenario{"Tab past the window moves the view by the tab width", {}, "Tab", {},
                 "CursorColumn=81 FirstColumn=5", {}, "CursorColumn=77"},
        Scenario{"Tab stops short of column 255 minus the width", {}, "Tab", {}, "CursorColumn=251", {},
                 "CursorColumn=250"},
        Scenario{"Tab at column 255 minus the width does nothing", {}, "Tab", {}, "CursorColumn=251", {},
                 "CursorColumn=251"},
        Scenario{"Tab beyond it does nothing either", {"abc"}, "Tab", {"abc"}, "CursorColumn=254", {},
                 "InsertMode=-1 CursorColumn=254"},
        Scenario{"Shift-Tab from 9 goes to 5", {}, "BTab", {}, "CursorColumn=5", {}, "CursorColumn=9"},
        Scenario{"Shift-Tab from 6 goes to 5", {}, "BTab", {}, "CursorColumn=5", {}, "CursorColumn=6"},
        Scenario{"Shift-Tab from 5 goes to 1", {}, "BTab", {}, "CursorColumn=1", {}, "CursorColumn=5"},
        Scenario{"Shift-Tab from 3 goes to 1", {}, "BTab", {}, "CursorColumn=1", {}, "CursorColumn=3"},
        Scenario{"Shift-Tab from 1 stays", {}, "BTab", {}, "CursorColumn=1", {}, "CursorColumn=1"},
        Scenario{"Shift-Tab in insert mode pulls the text back", {"abcdefghij"}, "BTab", {"abcdij"},
                 "CursorColumn=5 Modified=-1", {{4, "\xB3" "abcdij "}}, "InsertMode=-1 CursorColumn=9"},
        Scenario{"Shift-Tab left of the view moves it", {}, "BTab", {}, "CursorColumn=9 FirstColumn=9", {},
                 "FirstColumn=10 CursorColumn=10"},
        Scenario{"tab width 8", {}, "Tab Tab BTab", {}, "CursorColumn=9", {}, "TabWidth=8 CursorColumn=3"}),
    ScenarioName);

// Del in column 6 of "abc" first pads with 6 - 3 - 1 = 2 blanks, then appends the next line less
// its leading blanks. On the last used line the padding alone remains, and the Down key is in that
// case to show it trimmed. Ctrl-Y and Ctrl-N set Modified only if LastUsedLine is not 0
// afterwards, so deleting the only line leaves it at 0.
INSTANTIATE_TEST_SUITE_P(
    Delete, Editing,
    ::testing::Values(
        Scenario{"Del behind the end joins the next line without its indentation", {"abc", "   def", "g"},
                 "DC", {"abc  def", "g"}, "LastUsedLine=2 Modified=-1 CursorColumn=6", {}, "CursorColumn=6"},
        Scenario{"Del right behind the end", {"abc", "def"}, "DC", {"abcdef"}, "CursorColumn=4", {},
                 "CursorColumn=4"},
        Scenario{"Del in the text removes the character", {"abc"}, "DC", {"ac"}, "CursorColumn=2 Modified=-1",
                 {{4, "\xB3" "ac "}}, "CursorColumn=2"},
        Scenario{"Del on the last used line pads, and leaving trims", {"abc"}, "DC Down", {"abc"},
                 "CurrentLine=2", {}, "CursorColumn=5"},
        Scenario{"Ctrl-Y deletes the line and moves the rest up", {"a", "b", "c"}, "C-y", {"a", "c"},
                 "CurrentLine=2 LastUsedLine=2 Modified=-1", {{5, "\xB3" "c "}}, "CurrentLine=2"},
        Scenario{"Ctrl-Y of the only line leaves Modified", {"a"}, "C-y", {}, "LastUsedLine=0 Modified=0"},
        Scenario{"Ctrl-Y below the last used line does nothing", {"a"}, "C-y", {"a"},
                 "LastUsedLine=1 Modified=0", {}, "CurrentLine=3"},
        Scenario{"Ctrl-N inserts an empty line above", {"a", "b"}, "C-n", {"a", "", "b"},
                 "CurrentLine=2 LastUsedLine=3 Modified=-1", {}, "CurrentLine=2"},
        Scenario{"Ctrl-N below the script only counts the line", {"a"}, "C-n", {"a"},
                 "LastUsedLine=3 Modified=-1", {}, "CurrentLine=3"}),
    ScenarioName);

// With all 1500 lines in use nothing may be pushed out of the script.
TEST(EditingFullScript, InsertionsAreRefusedAndEnterOnlyMoves) {
  std::vector<std::string> full(kScriptLineCount);
  // Numbered texts make the lines distinct, so a line shifted, split or dropped shows up in the
  // comparison.
  for (int i = 0; i < kScriptLineCount; ++i) full[size_t(i)] = "line " + std::to_string(i + 1);
  for (bool program : {false, true}) {
    Edited e = EditEither(program, full, "C-n C-Enter Enter", "InsertMode=-1 CurrentLine=10 CursorColumn=3");
    ExpectLines(e.lines, full, program ? "full script (through pavdesk)" : "full script");
    ExpectFields(e.window, "LastUsedLine=1500 Modified=0 CurrentLine=11 CursorColumn=1", "full script");
  }
}

TEST(EditingLongLines, JoinsNeverMakeATextTooLongForTheColumns) {
  // Either text is accepted alone, but joined with one blank they make 40001 characters, and a
  // cursor column behind that could not be held in the int16_t window fields.
  std::vector<std::string> script = {std::string(20000, 'a'), std::string(20000, 'b')};
  for (bool program : {false, true}) {
    Edited e = EditEither(program, script, "BSpace Up End DC", "CurrentLine=2");
    ExpectLines(e.lines, script, program ? "long lines (through pavdesk)" : "long lines");
    // The cursor stays where End put it, and 19925 is the first column that shows column 20002 at
    // the right edge of 78 columns. Modified=0 confirms that neither refused join counted as a
    // change.
    ExpectFields(e.window, "CurrentLine=1 CursorColumn=20002 FirstColumn=19925 Modified=0", "long lines");
  }
}

}  // namespace
}  // namespace pav::editortest
