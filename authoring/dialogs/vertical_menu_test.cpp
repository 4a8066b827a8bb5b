// SPDX-License-Identifier: MIT
// The pick list: drawing, scrolling with its bar and thumb, the highlight,
// keys in the modal and the polling modes, and the close.
#include "authoring/dialogs/vertical_menu.h"

#include <gtest/gtest.h>

#include "authoring/dialogs/dialogs_testing.h"
#include "frontends/screen_text_testing.h"

namespace pav {
namespace {

using desktest::RunOnConsole;
using desktest::ScreenRun;
using testing::ExpectScreen;
using testing::kWithAttributes;

// Puts an empty string at index 0, which the menu does not show, so the first text given here is
// entry 1 and selected can be compared with the position in the call.
std::vector<std::string> Entries(std::initializer_list<const char*> texts) {
  std::vector<std::string> items{""};
  for (const char* t : texts) items.push_back(t);
  return items;
}

// Entry k carries the text "Entry k", so a drawn row tells its own index; the returned vector has
// n + 1 strings.
std::vector<std::string> NumberedEntries(int n) {
  std::vector<std::string> items{""};
  for (int k = 1; k <= n; ++k) items.push_back("Entry " + std::to_string(k));
  return items;
}

// What is left after the last call Poll made: mode and key are the values that call handed back,
// not those of earlier calls.
struct Outcome {
  ScreenRun screen;
  int16_t selected = 0;
  int16_t mode = 0;
  std::string key;
};

// Opens the list at (row, col) and polls it until it ends, or for as many
// calls as given (the opening call finds no key yet: it is the wait that
// brings the first one); the box stays open.
Outcome Poll(std::vector<std::string> items, int row, int col, int width, int bottom,
             const std::string& feed, int16_t start = 0, int calls = 0) {
  Outcome out;
  out.selected = start;
  out.screen = RunOnConsole(feed, [&](Console& con) {
    // Lives only inside the run and is dropped without a kMenuClose, which is why the box is still
    // on the screen when the test looks at it.
    MenuState state;
    // The box hangs from the text cursor, so the cursor has to be in place before the opening
    // call; (row, col) becomes the top left corner.
    LocateCursor(con, row, col);
    out.mode = kMenuOpen;
    VerticalMenu(con, state, items, out.selected, width, bottom, out.key, out.mode, MenuColours{});
    // Counting starts at 1 because the opening call is the first: calls = 1 only draws the list,
    // calls = 2 adds one poll. With calls = 0 the loop leaves on kMenuEnded alone, so the feed
    // must then hold a key that ends the list.
    for (int n = 1; (calls == 0 || n < calls) && out.mode != kMenuEnded; ++n) {
      VerticalMenu(con, state, items, out.selected, width, bottom, out.key, out.mode, MenuColours{});
    }
  });
  return out;
}

TEST(VerticalMenu, BoxEntriesAndShadowOfAListThatFits) {
  // With left = 2 and width = 10 the right edge is column 2 + 10 + 3 = 15. Three entries make the
  // box rows 3 to 7, so the rectangle checked below runs on to row 8 and column 17 to take in the
  // shadow, and starts at column 1 to show that nothing is drawn left of the box.
  Outcome o = Poll(Entries({"Alpha", "-", "Beta"}), 3, 2, 10, 0, "Enter");
  ASSERT_EQ(o.screen.status(), 0);
  const ScreenRun& s = o.screen;
  // right = left + width + 3; a separator is drawn as a line; the shadow
  // (8) right of the box and below it from two columns in; entry 1
  // highlighted from column left + 1.
  ExpectScreen(s.machine(), {3, 1, 8, 17, kWithAttributes}, R"screen(
 ╔════════════╗
 ║ Alpha      ║
 ║ ────────── ║
 ║ Beta       ║
 ╚════════════╝

-- foreground
70000000000000077
70FFFFFFFFFFFF088
70000000000000088
70000000000000088
70000000000000088
77788888888888888
-- background
07777777777777700
07000000000000700
07777777777777700
07777777777777700
07777777777777700
00000000000000000
)screen");
  // The call that reads Enter both returns it in key and sets the mode to kMenuEnded, which is
  // what stops Poll.
  EXPECT_EQ(o.key, "\r");
  EXPECT_EQ(o.mode, kMenuEnded);
  EXPECT_TRUE(s.CursorVisible());
}

TEST(VerticalMenu, TwentyNineEntriesScrollWithArrowsAndThumb) {
  // The entries start on row 7 and end above row 21, so 21 - 7 = 14 of the 29 fit. One call is
  // enough, because the opening call already draws the whole list.
  Outcome o = Poll(NumberedEntries(29), 6, 38, 24, 21, "", 0, 1);
  // The bottom edge right under entry 14; the scroll bar in the right
  // edge (column 38 + 24 + 3) with its arrows, the thumb on row 8 for
  // entry 1 in the frame's colours and the bar in them exchanged.
  ExpectScreen(o.screen.machine(), {6, 38, 21, 65, kWithAttributes}, R"screen(
╔══════════════════════════╗
║ Entry 1                  ↑
║ Entry 2                  ◘
║ Entry 3                  ▓
║ Entry 4                  ▓
║ Entry 5                  ▓
║ Entry 6                  ▓
║ Entry 7                  ▓
║ Entry 8                  ▓
║ Entry 9                  ▓
║ Entry 10                 ▓
║ Entry 11                 ▓
║ Entry 12                 ▓
║ Entry 13                 ▓
║ Entry 14                 ↓
╚══════════════════════════╝
-- foreground
0000000000000000000000000000
0FFFFFFFFFFFFFFFFFFFFFFFFFF7
0000000000000000000000000000
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000000
-- background
7777777777777777777777777777
7000000000000000000000000000
7777777777777777777777777777
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777777
)screen");

  // The thumb on row 19 for entry 29, the old one cleared.
  Outcome end = Poll(NumberedEntries(29), 6, 38, 24, 21, "End", 0, 2);
  // End makes the last entry the lowest visible one: 29 - 14 = 15 entries are scrolled off, so the
  // first row shows Entry 16.
  EXPECT_EQ(end.selected, 29);
  ExpectScreen(end.screen.machine(), {6, 38, 21, 65, kWithAttributes}, R"screen(
╔══════════════════════════╗
║ Entry 16                 ↑
║ Entry 17                 ▓
║ Entry 18                 ▓
║ Entry 19                 ▓
║ Entry 20                 ▓
║ Entry 21                 ▓
║ Entry 22                 ▓
║ Entry 23                 ▓
║ Entry 24                 ▓
║ Entry 25                 ▓
║ Entry 26                 ▓
║ Entry 27                 ▓
║ Entry 28                 ◘
║ Entry 29                 ↓
╚══════════════════════════╝
-- foreground
0000000000000000000000000000
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000007
0000000000000000000000000000
0FFFFFFFFFFFFFFFFFFFFFFFFFF7
0000000000000000000000000000
-- background
7777777777777777777777777777
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777770
7777777777777777777777777777
7000000000000000000000000000
7777777777777777777777777777
)screen");
}

// One key sequence on a list opened at row 3: start is the entry selected on opening, selected the
// one expected after the feed and a final Enter.
struct KeyCase {
  const char* name;
  int entries;  // 0: the separator list
  int bottom;
  int16_t start;
  const char* feed;
  int16_t selected;
};

class MenuKeys : public ::testing::TestWithParam<KeyCase> {};

// Enter is added to each feed because Poll runs here without a call limit and needs the list to
// end.
TEST_P(MenuKeys, SelectTheEntry) {
  const KeyCase& c = GetParam();
  // In the separator list the entries that can be chosen are 1 Open, 3 Save, 4 Send and 6 Quit; 2
  // and 5 are lines the bar has to jump over.
  std::vector<std::string> items =
      c.entries ? NumberedEntries(c.entries) : Entries({"Open", "-", "Save", "Send", "-", "Quit"});
  Outcome o = Poll(items, 3, 1, 12, c.bottom, std::string(c.feed) + " Enter", c.start);
  ASSERT_EQ(o.screen.status(), 0);
  EXPECT_EQ(o.selected, c.selected);
}

// With bottom 10 the entries fill rows 4 to 9, six at a time. Page Down from entry 2 thus gives 2
// + 6 = 8, and offsets 6, 12 and 18 follow; the fourth page stops at offset 29 - 6 = 23, where the
// bar, still on the second row, is on entry 25. In the letter search "s s s" goes from Open to
// Save, to Send, and round to Save again.
const KeyCase kKeyCases[] = {
    {"UpOnTheFirstWrapsWhenItFits", 5, 0, 1, "Up", 5},
    {"DownOnTheLastWrapsWhenItFits", 5, 0, 5, "Down", 1},
    {"UpOnTheFirstStaysWhenScrolling", 29, 10, 1, "Up", 1},
    {"DownOnTheLastStaysWhenScrolling", 29, 10, 29, "Down", 29},
    {"DownSkipsASeparator", 0, 0, 1, "Down", 3},
    {"UpSkipsASeparator", 0, 0, 6, "Up", 4},
    {"StartBeyondTheEndIsEntryOne", 5, 0, 9, "", 1},
    {"HomeAndEnd", 29, 10, 5, "End Home Down", 2},
    {"PageDownKeepsTheBarsRow", 29, 10, 2, "NPage", 8},
    {"PageDownNearTheEndShowsTheLastPage", 29, 10, 2, "NPage NPage NPage NPage", 25},
    {"PageUpAtTheTopDoesNothing", 29, 10, 3, "PPage", 3},
    {"PageUpAfterPageDown", 29, 10, 2, "NPage PPage", 2},
    {"LetterSearchesOnFromTheSelected", 0, 0, 1, "s s s", 3},
    {"LetterInSmallOrCapitals", 0, 0, 1, "S q", 6},
    {"LetterOnlyTheSelectedHasStays", 0, 0, 6, "q", 6},
    {"LetterOnEntryOneOnlyChangesNothing", 0, 0, 1, "o", 1},
    {"LetterNobodyHas", 0, 0, 3, "z", 3},
    {"LetterFromTheLastStartsAtTheTop", 0, 0, 6, "o", 1},
};

// The case's name becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, MenuKeys, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(VerticalMenu, LetterBelowTheVisibleRowsScrollsIt) {
  std::vector<std::string> items = NumberedEntries(20);
  // The one entry that starts with Z, and far below the six visible at first, so finding it has to
  // scroll the list.
  items[18] = "Zebra";
  Outcome o = Poll(items, 3, 1, 12, 10, "z", 0, 2);
  // The offset becomes 18 - 6 = 12, which puts Entry 13 on the first row and the entry found on
  // the last.
  EXPECT_EQ(o.selected, 18);
  // offset = selected - visible (6 visible).
  ExpectScreen(o.screen.machine(), {3, 1, 10, 17, kWithAttributes}, R"screen(
╔══════════════╗
║ Entry 13     ↑
║ Entry 14     ▓
║ Entry 15     ▓
║ Entry 16     ◘
║ Entry 17     ▓
║ Zebra        ↓
╚══════════════╝
-- foreground
00000000000000007
00000000000000078
00000000000000078
00000000000000078
00000000000000008
00000000000000078
0FFFFFFFFFFFFFF78
00000000000000008
-- background
77777777777777770
77777777777777700
77777777777777700
77777777777777700
77777777777777770
77777777777777700
70000000000000000
77777777777777770
)screen");
  EXPECT_EQ(o.key, "Z") << "the key comes back in capitals";
}

TEST(VerticalMenu, ModalRunRestoresTheScreenAndClosingRestoresTheRegion) {
  int16_t selected = 0;
  std::string key;
  ScreenRun s = RunOnConsole("Down Escape", [&](Console& con) {
    // An attribute that is neither the menu's 0x70 nor the default 0x07, so a cell that was not
    // put back would stand out in the E and 1 rows below.
    PaintRect(con, 1, 1, 25, 80, 0x1E);
    PrintAtCursor(con, "x", 0x1E);
    MenuState state;
    std::vector<std::string> items = Entries({"One", "Two"});
    LocateCursor(con, 5, 5);
    int16_t mode = kMenuModal;
    VerticalMenu(con, state, items, selected, 8, 0, key, mode, MenuColours{});
    EXPECT_EQ(mode, kMenuModal);
  });
  ASSERT_EQ(s.status(), 0);
  // Escape does not take back the move: selected is the entry the bar was on, and only key tells
  // the caller that the choice was abandoned.
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(key, "\x1b");
  // The box covers rows 5 to 8 and columns 5 to 5 + 8 + 3 = 16, its shadow row 9 and columns 17
  // and 18, so this rectangle holds all the cells the menu touched.
  ExpectScreen(s.machine(), {5, 5, 9, 19, kWithAttributes}, R"screen(





-- foreground
EEEEEEEEEEEEEEE
EEEEEEEEEEEEEEE
EEEEEEEEEEEEEEE
EEEEEEEEEEEEEEE
EEEEEEEEEEEEEEE
-- background
111111111111111
111111111111111
111111111111111
111111111111111
111111111111111
)screen");

  Outcome open = Poll(Entries({"One", "Two"}), 5, 5, 8, 0, "Enter");
  // 201 is the double-line top left corner in code page 437, found in the very cell the cursor was
  // in.
  EXPECT_EQ(open.screen.Char(5, 5), 201) << "a polled list stays until it is closed";
  ScreenRun closed = RunOnConsole("Enter", [&](Console& con) {
    // The opening, polling and closing calls must share this object, since it holds the cells
    // saved from under the box.
    MenuState state;
    std::vector<std::string> items = Entries({"One", "Two"});
    int16_t sel = 0, mode = kMenuOpen;
    LocateCursor(con, 5, 5);
    while (mode != kMenuEnded) VerticalMenu(con, state, items, sel, 8, 0, key, mode, MenuColours{});
    mode = kMenuClose;
    VerticalMenu(con, state, items, sel, 8, 0, key, mode, MenuColours{});
    // The close leaves mode as it was, so the call after it is a second close without mode being
    // set again.
    EXPECT_EQ(mode, kMenuClose);
    VerticalMenu(con, state, items, sel, 8, 0, key, mode, MenuColours{});  // nothing saved now
  });
  EXPECT_EQ(closed.Row(5), std::string(80, ' '));
  EXPECT_EQ(closed.Attr(9, 19), 0x07);
}

TEST(VerticalMenu, PollingHandsBackKeysItDoesNotKnow) {
  // A single call, so Right is still unread; the opening has already moved the mode on to
  // kMenuPoll.
  Outcome o = Poll(Entries({"One", "Two"}), 3, 1, 8, 0, "Right", 0, 1);
  EXPECT_EQ(o.mode, kMenuPoll);
  EXPECT_EQ(o.key, "");  // the open call found no key waiting yet
  std::string key;
  int16_t mode = kMenuOpen, selected = 0;
  ScreenRun s = RunOnConsole("Right", [&](Console& con) {
    MenuState state;
    std::vector<std::string> items = Entries({"One", "Two"});
    LocateCursor(con, 3, 1);
    VerticalMenu(con, state, items, selected, 8, 0, key, mode, MenuColours{});
    VerticalMenu(con, state, items, selected, 8, 0, key, mode, MenuColours{});
  });
  // An extended key is a zero byte followed by the scan code, here 0x4D or 'M' for Right. The
  // length is given because the literal would otherwise end at the zero.
  EXPECT_EQ(key, std::string("\0M", 2));
  // A key the list does not handle leaves it open, so the caller can act on it and poll again.
  EXPECT_EQ(mode, kMenuPoll);
}

TEST(VerticalMenu, PrintRowsAtCursorWritesSlicesAndKeepsAttributes) {
  ScreenRun s = RunOnConsole("", [&](Console& con) {
    // Gives rows 2 and 3 an attribute of their own, so that attr -1 can be seen to keep it.
    PaintRect(con, 2, 1, 3, 80, 0x4E);
    std::vector<std::string> items{"", "abcdef", "xy"};
    LocateCursor(con, 2, 10);
    // Characters 3 to 7 of two entries: "abcdef" gives "cdef" and one blank, while "xy" ends
    // before character 3 and gives five blanks.
    PrintRowsAtCursor(con, items, 1, 2, 3, 5, -1, -1);
    LocateCursor(con, 5, 10);
    PrintRowsAtCursor(con, items, 1, 1, 1, 3, 0x1F, -1);
  });
  EXPECT_EQ(s.Row(2, 10, 14), "cdef ");
  EXPECT_EQ(s.Row(3, 10, 14), "     ");
  EXPECT_EQ(s.Attr(2, 10), 0x4E);
  // Reads one column more than the three written, to show that the slice stops at its width.
  EXPECT_EQ(s.Row(5, 10, 13), "abc ");
  EXPECT_EQ(s.Attr(5, 10), 0x1F);
}

TEST(VerticalMenu, MouseRangeCoversTheCells) {
  ScreenRun s = RunOnConsole("", [&](Console& con) {
    MouseReset(con);
    SetMouseRange(con, 3, 5, 10, 20);
  });
  const MouseDriver& d = s.machine().mouse;
  // With cells of 8 by 8 units a limit is (cell - 1) * 8: columns 5 and 20 give 32 and 152, rows 3
  // and 10 give 16 and 72. The upper limits are thus the first unit of the last cell, not its far
  // edge.
  EXPECT_EQ(d.minX, 32);
  EXPECT_EQ(d.maxX, 152);
  EXPECT_EQ(d.minY, 16);
  EXPECT_EQ(d.maxY, 72);
}

}  // namespace
}  // namespace pav
