// SPDX-License-Identifier: MIT
// Direct text output and the looks that take nothing: slices, scrolling,
// the keyboard look-ahead and Shift state, mouse presses and the DOS
// queries, with the 8-bit arithmetic the callers see.
#include "console/queries.h"
#include "console/slices.h"
#include "machine/memory_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace pav {
namespace {

// The console keeps a pointer to the machine, so m is declared before con. SetUp then gives each
// test a reset VGA machine whose DOS calls go to the in-memory files.
struct DeskConsole : ::testing::Test {
  MemoryFileSystem files;
  Machine m;
  Console con = MakeConsole(m);
  void SetUp() override {
    ResetMachine(m, AdapterKind::Vga);
    m.dos.files = &files;
  }
  uint8_t Ch(int r, int c) { return GetCell(con, r, c) & 0xFF; }
  uint8_t At(int r, int c) { return GetCell(con, r, c) >> 8; }
  std::string Row(int r, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) s += char(Ch(r, c));
    return s;
  }
};

using DeskScreen = DeskConsole;

TEST_F(DeskScreen, PrintAtWrapsKeepsTheCursorAndAttribute255KeepsColours) {
  LocateCursor(con, 5, 5);
  PaintRect(con, 1, 1, 25, 80, 0x4E);
  // Two cells are left in row 1, so the c wraps to row 2; attribute 255 must leave the painted
  // 0x4E there.
  PrintAt(con, "abc", 1, 79, 255);
  EXPECT_EQ(Row(1, 79, 80), "ab");
  EXPECT_EQ(Ch(2, 1), 'c');
  EXPECT_EQ(At(2, 1), 0x4E);
  // The x takes the last cell, offset 1999; the y would be at offset 2000, row 26, where the slice
  // stops.
  PrintAt(con, "xy", 25, 80, 0x1F);
  EXPECT_EQ(Ch(25, 80), 'x');
  EXPECT_EQ(At(25, 80), 0x1F);
  // 25 rows of 80 two-byte cells fill bytes 0 to 3999, so byte 4000 is the first one past the
  // screen.
  EXPECT_EQ(m.video[4000], ' ') << "nothing below the last row";
  PrintAt(con, "", 3, 3, 0x70);
  EXPECT_EQ(At(3, 3), 0x4E);
  EXPECT_EQ(CursorRow(con), 5);
  EXPECT_EQ(CursorCol(con), 5);
}

TEST_F(DeskScreen, SlicesFromTheCursorPadWithBlanks) {
  std::vector<std::string> texts = {"abcdef", "ab", ""};
  LocateCursor(con, 4, 10);
  PaintRect(con, 1, 1, 25, 80, 0x17);
  Ch(1, 1);
  // The Z sits in the row of the empty text, so the blanks expected there prove that padding
  // overwrites old characters.
  PutCell(con, 6, 12, 'Z', 0x17);
  // From position 3, "abcdef" fills four of the five cells and gets one blank; "ab" ends before
  // position 3 and gives blanks only.
  PrintSlicesAtCursor(con, texts, 3, 3, 5, 0x1E);
  EXPECT_EQ(Row(4, 10, 14), "cdef ");
  EXPECT_EQ(Row(5, 10, 14), "     ");
  EXPECT_EQ(Row(6, 10, 14), "     ");
  EXPECT_EQ(At(5, 10), 0x1E);
  EXPECT_EQ(Ch(4, 15), ' ') << "width cells only";
  EXPECT_EQ(CursorCol(con), 10);
  // More rows than texts: only the texts there are.
  PrintSlicesAtCursor(con, std::span(texts).first(1), 5, 1, 2, 255);
  EXPECT_EQ(Row(4, 10, 11), "ab");
  EXPECT_EQ(Row(5, 10, 11), "  ");
}

TEST_F(DeskScreen, RecordSlicesTakeFixedWidthRows) {
  std::string buffer = "abcdEFGHij";
  std::vector<uint8_t> bytes(buffer.begin(), buffer.end());
  LocateCursor(con, 2, 1);
  // The 10 bytes split into records abcd, EFGH and ij. Starting at position 2 drops the first
  // character of each, and the fourth cell lies past the record's end.
  PrintRecordSlicesAtCursor(con, bytes, 4, 3, 2, 4, 0x70);
  EXPECT_EQ(Row(2, 1, 4), "bcd ");
  EXPECT_EQ(Row(3, 1, 4), "FGH ");
  EXPECT_EQ(Row(4, 1, 4), "j   ") << "the last record is cut by the buffer's end";
}

TEST_F(DeskScreen, ScrollingMovesCellsAndBlanksWhatIsLeftBehind) {
  for (int r = 1; r <= 6; ++r) {
    // Each cell carries its row number as both digit and attribute, so a moved cell still shows
    // where it came from.
    for (int c = 1; c <= 4; ++c) PutCell(con, r, c, uint8_t('0' + r), uint8_t(r));
  }
  ScrollRectUp(con, 2, 2, 5, 3, 0, 255);
  EXPECT_EQ(Ch(2, 2), '2');
  ScrollRectUp(con, 2, 2, 5, 3, 1, 255);
  // Only columns 2 and 3 scroll, so the outer digits still show the row's own number.
  EXPECT_EQ(Row(2, 1, 4), "2332");
  EXPECT_EQ(At(2, 2), 3) << "the cell moves with its attribute";
  EXPECT_EQ(Row(4, 1, 4), "4554");
  EXPECT_EQ(Row(5, 1, 4), "5  5");
  EXPECT_EQ(At(5, 2), 5) << "blanks keep the attribute";
  // Column 1 lay outside the earlier scroll and still reads 1 to 6. Moving down by 2 leaves blanks
  // in rows 1 and 2, the 1 in row 3 and the 4 in row 6.
  ScrollRectDown(con, 1, 1, 6, 1, 2, 255);
  EXPECT_EQ(Row(1, 1, 1) + Row(2, 1, 1) + Row(3, 1, 1) + Row(6, 1, 1), "  14");
}

TEST(DeskArithmetic, RectCellCountAndSplitAttr) {
  // 11 rows times 59 columns.
  EXPECT_EQ(RectCellCount(2, 20, 12, 78), 649);
  EXPECT_EQ(RectCellCount(1, 1, 256, 2), 0) << "256 rows count as 0 in 8 bits";
  EXPECT_EQ(RectCellCount(1, 1, 257, 3), 3);
  struct {
    int attr, fg, bg;
  } cases[] = {{31, 15, 1}, {135, 23, 0}, {0x70, 0, 7}, {0xFF, 31, 7}};
  for (auto& c : cases) {
    int16_t fg = -9, bg = -9;
    SplitAttr(c.attr, fg, bg);
    EXPECT_EQ(fg, c.fg) << c.attr;
    EXPECT_EQ(bg, c.bg) << c.attr;
  }
}

using DeskKeys = DeskConsole;

TEST_F(DeskKeys, PeekKeyLooksWithoutTaking) {
  EXPECT_EQ(PeekKey(con), 0);
  PushKey(m, 0x48, 0);
  // Scan code 0x48 is 72, negated because the character byte is 0; the second look proves the key
  // was not taken.
  EXPECT_EQ(PeekKey(con), -72);
  EXPECT_EQ(PeekKey(con), -72);
  EXPECT_EQ(ReadKey(con), std::string("\0H", 2)) << "the key is still there";
  PushKey(m, 0x50, 0xE0);  // the grey Down key
  EXPECT_EQ(PeekKey(con), -80);
  ReadKey(con);
  PushKey(m, 0x1E, 'a');
  EXPECT_EQ(PeekKey(con), 'a');
  ReadKey(con);
  // With scan code 0 the word is an ordinary character, so the result is positive.
  PushKey(m, 0, 0xE1);
  EXPECT_EQ(PeekKey(con), 0xE1);
  ReadKey(con);
  PushKey(m, 0, 0xE0);  // character 224 typed by its code
  EXPECT_EQ(PeekKey(con), 0xE0);
  EXPECT_EQ(ReadKey(con), "\xE0");
  PushKey(m, 0, 0);  // a code of 0: no key at all
  PushKey(m, 0x1E, 'a');
  // The first look removes the zero word and reports no key even though an a is queued behind it;
  // the next look finds the a.
  EXPECT_EQ(PeekKey(con), 0) << "nothing to read";
  EXPECT_EQ(PeekKey(con), 'a') << "and it does not stand in the way";
}

TEST_F(DeskKeys, ShiftKeyDownReadsEitherShiftFlag) {
  struct {
    uint8_t flags;
    int16_t down;
  } cases[] = {{0, 0}, {kShiftLeft, -1}, {kShiftRight, -1}, {kCtrl | kAlt, 0}, {0xFF, -1}};
  for (auto& c : cases) {
    // ShiftKeyDown reads the flags through the BIOS data area, so this also checks that the byte
    // there follows keyFlags.
    m.keyFlags = c.flags;
    EXPECT_EQ(ShiftKeyDown(con), c.down) << int(c.flags);
  }
}

TEST_F(DeskKeys, EachKeyReadsWithTheShiftStateItWasPutInWith) {
  m.keyFlags = kShiftLeft;
  PushKey(m, 0x4D, 0);  // Shift-Right
  m.keyFlags = 0;
  PushKey(m, 0x02, '1');
  m.keyFlags = kShiftRight | kCtrl;
  PushKey(m, 0x1E, 'A');
  EXPECT_EQ(ShiftKeyDown(con), -1) << "the live state before any read";
  ReadKey(con);
  EXPECT_EQ(ShiftKeyDown(con), -1);
  ReadKey(con);
  // Reading a key brings back the Shift bits it was pushed with: set for the first, clear for the
  // 1, set again for the A. Ctrl keeps its live state throughout.
  EXPECT_EQ(ShiftKeyDown(con), 0) << "the 1 was put in without Shift";
  EXPECT_EQ(m.keyFlags & kCtrl, kCtrl) << "the other flags stay";
  ReadKey(con);
  EXPECT_EQ(ShiftKeyDown(con), -1);
}

TEST_F(DeskKeys, MousePressInfoCountsPressesOfOneButton) {
  // Starting from 9 shows that the zeros were really written to all four outputs.
  int16_t status = 9, count = 9, x = 9, y = 9;
  MousePressInfo(con, 1, status, count, x, y);
  EXPECT_EQ(status | count | x | y, 0) << "no driver reset yet: zeros";
  // The reset sets the mouse-present flag, without which MousePressInfo returns before calling the
  // driver.
  MouseReset(con);
  MouseMoved(m, 80, 16);
  MouseButtons(m, 1);
  MouseButtons(m, 0);
  // Ending on a press gives two presses with the button still held, hence status 1 and count 2.
  MouseButtons(m, 1);
  // Asking about the right button first also shows that this does not clear the left one's count.
  MousePressInfo(con, 2, status, count, x, y);
  EXPECT_EQ(count, 0) << "the right button was not pressed";
  MousePressInfo(con, 1, status, count, x, y);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 16);
  MousePressInfo(con, 1, status, count, x, y);
  EXPECT_EQ(count, 0) << "the driver reset its count";
}

TEST_F(DeskConsole, DosQueries) {
  EXPECT_EQ(DosVersion(con), 622);
  m.dos.version = 1000;
  EXPECT_EQ(DosVersion(con), 1000);
  EXPECT_EQ(CurrentDrive(con), 'C');
  struct {
    std::string workDir, drive, directory;
  } cases[] = {
      {"/shows/demo/", "", "\\shows\\demo"}, {"/shows/demo/", "a:", "\\shows\\demo"},
      {"/shows/demo/", "Q", "\\shows\\demo"}, {"/", "", "\\"},
      {"/shows/", "1", ""},  // no drive
  };
  for (auto& c : cases) {
    // The working directory is given at construction, so each case gets its own file system. Only
    // the first character of the drive text counts: "a:" and "Q" reach the same directory, while
    // "1" is no letter and gives an empty text.
    MemoryFileSystem files(c.workDir);
    m.dos.files = &files;
    EXPECT_EQ(CurrentDirectory(con, c.drive), c.directory) << c.workDir << " " << c.drive;
  }
}

}  // namespace
}  // namespace pav
