// SPDX-License-Identifier: MIT
// The text field: every key of its table, the insert mode taken from the
// cursor's shape, the filters, the ending codes, and a long text scrolling
// inside its cells.
#include "authoring/dialogs/input_field.h"

#include <gtest/gtest.h>

#include "authoring/dialogs/cursor.h"
#include "authoring/dialogs/dialogs_testing.h"
#include "authoring/dialogs/prompt.h"
#include "frontends/screen_text_testing.h"

namespace pav {
namespace {

using desktest::RunOnConsole;
using desktest::ScreenRun;
using testing::ExpectScreen;
using testing::kWithAttributes;

// One row of the key table: the field starts with text, takes the keys named in feed, and is
// compared with the last three members once InputField returns.
struct FieldCase {
  const char* name;
  const char* text;
  bool insertShape;
  int16_t digitsOnly, capitals;
  const char* feed;
  // The whole contents, trailing blanks included, since a field that does not grow keeps its
  // length.
  const char* out;
  int endCode;
  int used;
};

class FieldKeys : public ::testing::TestWithParam<FieldCase> {};

// The width stays 0, so InputField takes it from the text, and a four-character text fills columns
// 4 to 7. The memory is new and endCode is 0, so the cursor starts on the first character.
TEST_P(FieldKeys, EditAndEnd) {
  const FieldCase& c = GetParam();
  FieldRequest f;
  f.text = c.text;
  f.digitsOnly = c.digitsOnly;
  f.capitals = c.capitals;
  f.attrDuring = 0x70;
  f.attrAfter = 0x1E;
  f.row = 5;
  f.column = 4;
  CursorShape before;
  ScreenRun s = RunOnConsole(c.feed, [&](Console& con) {
    // 0x26 has a bit above the low five, which InputField masks off before it subtracts: 7 - 6 is
    // 1, so the field overwrites.
    SetCursorShape(con, c.insertShape ? CursorShape{3, 7} : CursorShape{0x26, 7});
    // Read back instead of reusing the values set, so the check at the end compares with what the
    // console really held.
    before = ReadCursorShape(con);
    FieldMemory memory;
    InputField(con, memory, f);
  });
  ASSERT_EQ(s.status(), 0);
  EXPECT_EQ(f.text, c.out);
  EXPECT_EQ(f.endCode, c.endCode);
  EXPECT_EQ(f.usedLength, c.used);
  EXPECT_EQ(s.Row(5, 4, 3 + int(f.text.size())), c.out);
  EXPECT_EQ(s.Attr(5, 4), 0x1E) << "the field in the attribute after";
  EXPECT_EQ(s.machine().cursorStart, before.start) << "the cursor shape found is restored";
}

// A refused character does not move the cursor: in "1a2-E." the a is dropped and the 2 lands in
// the second cell. Backspace after two Rights steps from index 2 to 1 and deletes there, so "abc "
// becomes "ac  ". Right on "ab" first moves to the last cell, and only the second one ends the
// input, with -77.
const FieldCase kFieldCases[] = {
    {"TypingIntoTheLastCellEnds", "    ", false, 0, 0, "abcd", "abcd", 'd', 4},
    {"OverwriteMode", "ab  ", false, 0, 0, "x Enter", "xb  ", 13, 2},
    {"InsertModeFromATallCursor", "ab  ", true, 0, 0, "x Enter", "xab ", 13, 3},
    {"InsertDropsTheLastCharacter", "abcd", true, 0, 0, "x Enter", "xabc", 13, 4},
    {"DigitsOnly", "      ", false, 1, 0, "1a2-E. Enter", "12-E. ", 13, 5},
    {"Capitals", "ab  ", false, 0, 1, "x Enter", "XB  ", 13, 2},
    {"CapitalsMinusOneLeavesLetters", "ab  ", false, 0, -1, "x Enter", "xb  ", 13, 2},
    {"BackspaceOnTheFirstCellEnds", "ab  ", false, 0, 0, "BSpace", "ab  ", 8, 2},
    {"BackspaceDeletesOnTheLeft", "abc ", false, 0, 0, "Right Right BSpace Enter", "ac  ", 13, 2},
    {"LeftOnTheFirstCellEnds", "ab", false, 0, 0, "Left", "ab", -75, 2},
    {"RightOnTheLastCellEnds", "ab", false, 0, 0, "Right Right", "ab", -77, 2},
    {"DelPullsTheRestLeft", "abc ", false, 0, 0, "DC Enter", "bc  ", 13, 2},
    {"EndGoesBehindTheLastNonBlank", "ab  ", false, 0, 0, "End x Enter", "abx ", 13, 3},
    {"EndOnAFullFieldIsTheLastCell", "abcd", false, 0, 0, "End x", "abcx", 'x', 4},
    {"EndOnABlankFieldIsTheFirst", "    ", false, 0, 0, "End x Enter", "x   ", 13, 1},
    {"HomeGoesToTheFirstCell", "abcd", false, 0, 0, "Right Right Home x Enter", "xbcd", 13, 4},
    {"AltCClearsTheField", "abcd", false, 0, 0, "Right M-c x Enter", "x   ", 13, 1},
    {"AltRShowsTheInitialText", "ab  ", false, 0, 0, "x M-r Enter", "ab  ", 13, 2},
    {"InsSwitchesTheMode", "ab  ", false, 0, 0, "IC x Enter", "xab ", 13, 3},
    {"EscapeEnds", "ab  ", false, 0, 0, "Escape", "ab  ", 27, 2},
    {"TabEnds", "ab  ", false, 0, 0, "Tab", "ab  ", 9, 2},
    {"OtherExtendedKeysEnd", "ab  ", false, 0, 0, "F1", "ab  ", -59, 2},
    {"UsedLengthKeepsLeadingBlanks", "  a  ", false, 0, 0, "Enter", "  a  ", 13, 3},
};

// The row's name becomes the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, FieldKeys, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// A prompt's field: the text grows as it is typed, up to its longest, and
// only Enter and Escape end it.
struct GrowingCase {
  const char* name;
  const char* text;
  bool insertShape;
  // Limits the characters of the text, not the four cells that show it.
  int longest;
  const char* feed;
  const char* out;
  int endCode;
  const char* shown;  // the four cells at the end
};

class GrowingField : public ::testing::TestWithParam<GrowingCase> {};

// InputField fills a text shorter than the four cells with blanks before the first key, so "ab" is
// edited as "ab  ".
TEST_P(GrowingField, TypesOnPastItsCells) {
  const GrowingCase& c = GetParam();
  FieldRequest f;
  f.text = c.text;
  f.width = 4;
  f.longest = c.longest;
  f.onlyEnterOrEscapeEnds = true;
  ScreenRun s = RunOnConsole(c.feed, [&](Console& con) {
    SetCursorShape(con, c.insertShape ? CursorShape{3, 7} : CursorShape{6, 7});
    FieldMemory memory;
    InputField(con, memory, f);
  });
  ASSERT_EQ(s.status(), 0);
  EXPECT_EQ(f.text, c.out);
  EXPECT_EQ(f.endCode, c.endCode);
  EXPECT_EQ(s.Row(5, 4, 7), c.shown) << "the cursor's part in view";
}

// After "abcdefg" the text has gained a blank and the cursor stands on it at index 7, so the view
// starts at 7 - 4 + 1 = 4 and shows "efg ". With a longest of 6, the f fills the last character
// and g and h are refused. In the last row Alt-R brings back four characters and pulls the cursor
// from 8 to 3, where x is typed.
const GrowingCase kGrowingCases[] = {
    {"TypingPastTheCellsGrows", "    ", false, 10, "abcdefg Enter", "abcdefg ", 13, "efg "},
    {"NoMoreThanTheLongest", "    ", false, 6, "abcdefgh Enter", "abcdef", 13, "cdef"},
    {"InsertNeverDropsACharacter", "abcd", true, 6, "xyz Enter", "xyabcd", 13, "xyab"},
    {"InsertTakesATrailingBlank", "ab  ", true, 4, "xy Enter", "xyab", 13, "xyab"},
    {"OtherEndingKeysDoNothing", "ab", false, 4,
     "Tab BSpace Left F1 Down C-Enter Right Right Right x Enter", "ab x", 13, "ab x"},
    {"EscapeEnds", "ab", false, 4, "c Escape", "cb  ", 27, "cb  "},
    {"RestoredTextKeepsTheCursorInside", "ab  ", false, 10, "abcdefgh M-r x Enter", "ab x ", 13, "b x "},
};

INSTANTIATE_TEST_SUITE_P(Keys, GrowingField, ::testing::ValuesIn(kGrowingCases),
                         [](const ::testing::TestParamInfo<GrowingCase>& info) { return info.param.name; });

// Two Rights leave the cursor at index 2 and Tab ends the first call, which stores that 2 in the
// memory. The second call overwrites there, giving "abyd"; a fresh start would give "ybcd".
TEST(InputField, ContinuingKeepsTheCursorOfTheLastField) {
  FieldRequest f;
  f.text = "abcd";
  ScreenRun s = RunOnConsole("Right Right Tab y Enter", [&](Console& con) {
    FieldMemory memory;
    InputField(con, memory, f);
    EXPECT_EQ(f.endCode, 9);
    // The first call left the Tab's code 9 here, which would mean a fresh start; 1 asks for the
    // remembered cursor.
    f.endCode = 1;
    InputField(con, memory, f);
  });
  ASSERT_EQ(s.status(), 0);
  EXPECT_EQ(f.text, "abyd");
}

// The shape while editing, looked at when the field waits for a key that
// never comes.
TEST(InputField, CursorShapesByAdapterAndMode) {
  // The found shape picks the mode and the adapter picks the lines: on the VGA 0 to 7 differs by
  // 7, so insert mode shows 3 to 7, while on the MDA 11 to 12 differs by 1, so overwrite mode
  // shows 12 to 13.
  struct Case {
    AdapterKind adapter;
    CursorShape found;
    uint8_t start, end;
  } cases[] = {{AdapterKind::Vga, {6, 7}, 6, 7},   {AdapterKind::Vga, {0, 7}, 3, 7},
               {AdapterKind::Mda, {11, 12}, 12, 13}, {AdapterKind::Mda, {6, 12}, 6, 13}};
  for (const Case& c : cases) {
    CursorShape seen;
    ScreenRun s = RunOnConsole("", [&](Console& con) {
      SetCursorShape(con, c.found);
      FieldRequest f;
      f.text = "ab";
      FieldMemory memory;
      // With no keys fed, the wait for one throws, and InputField never reaches the line that
      // restores the found shape. The handler therefore still sees the editing shape, and throws
      // on so that the run ends with its own status.
      try {
        InputField(con, memory, f);
      } catch (const RunEnded&) {
        seen = ReadCursorShape(con);
        throw;
      }
    }, {c.adapter, true});
    EXPECT_EQ(s.status(), 3);
    EXPECT_EQ(seen.start, c.start) << int(c.found.start);
    EXPECT_EQ(seen.end, c.end) << int(c.found.start);
  }
}

// The name has 59 characters and the field 45 cells, so the prompt's text is 104 long and the view
// starts at 59 - 45 + 1 = 15. End puts the cursor at 59, still in view; typing X moves it to 60
// and the view to 16.
TEST(InputField, ALongTextScrollsWithItsEndInView) {
  std::string name = "/a/rather/deep/directory/of/shows/for/the/spring/fair/*.SPT";
  PromptResult result;
  ScreenRun s = RunOnConsole("End X Enter", [&](Console& con) {
    FieldMemory memory;
    result = RunPrompt(con, memory, kLoadPrompt, name);
  });
  ASSERT_EQ(s.status(), 0);
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.text, name + "X");
  std::string shown = s.Row(5, 4, 48);
  // The name, the X and the blank under the cursor make 61 characters, and the last 45 of them
  // start at 16.
  EXPECT_EQ(shown, (name + "X ").substr(name.size() + 2 - 45)) << "the end of the text is in view";
  EXPECT_EQ(s.Char(5, 3), 179) << "the field stays inside its box";
  EXPECT_EQ(s.Char(5, 49), 179);
}

TEST(Prompt, BoxLabelAndTheAcceptedText) {
  PromptResult result;
  ScreenRun s = RunOnConsole("Enter", [&](Console& con) {
    FieldMemory memory;
    result = RunPrompt(con, memory, kLoadPrompt, "  *.SPT");
  });
  ASSERT_EQ(s.status(), 0);
  ExpectScreen(s.machine(), {4, 3, 6, 49, kWithAttributes}, R"screen(
┌────────────────────[Enter Load File Spec.]──┐
│  *.SPT                                      │
└─────────────────────────────────────────────┘
-- foreground
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
-- background
00000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000
00000000000000000000000000000000000000000000000
)screen");
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.text, "  *.SPT") << "blanks in front stay";
  // A default that fits is filled up to exactly the width, here 49 - 4 = 45.
  EXPECT_EQ(result.field.size(), 45u);

  ScreenRun esc = RunOnConsole("x Escape", [&](Console& con) {
    FieldMemory memory;
    result = RunPrompt(con, memory, kSearchPrompt, "show");
  });
  EXPECT_FALSE(result.accepted);
  // Cancelling does not undo the edit: x replaced the s, and 46 blanks fill the 50 cells.
  EXPECT_EQ(result.field, "xhow" + std::string(46, ' ')) << "the field as it was edited";
  ExpectScreen(esc.machine(), {4, 3, 6, 54}, R"screen(
┌─[Enter Search String]────────────────────────────┐
│xhow                                              │
└──────────────────────────────────────────────────┘
)screen");
}

}  // namespace
}  // namespace pav
