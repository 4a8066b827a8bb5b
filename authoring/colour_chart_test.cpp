// SPDX-License-Identifier: MIT
// The colour chart: its box and numbers, the keys with their wrap rules,
// the marker, the mouse, and F2 and COLOR sharing the picked colour.
#include "authoring/colour_chart.h"

#include <gtest/gtest.h>

#include "authoring/desk_testing.h"
#include "frontends/screen_text_testing.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::RunDesk;
using desktest::RunOnConsole;
using desktest::ScreenRun;
using scenario::ShowDir;
using testing::ExpectScreen;
using testing::kWithAttributes;

// Runs the chart alone on a test console, fed by a string of key and mouse names, and then inside
// the whole program. Choose opens it at row 5, column 18 and hands back the screen together with
// the attribute and status the chart left, so picture and result can both be checked. With that
// corner a number a starts at column 19 + 4 * (a / 16) on row 6 + a % 16, from which the expected
// cells follow. The last test goes through F2 and the Screen menu, where the picked colour lives
// in the Desk record.
struct Chosen {
  ScreenRun screen;
  int16_t attribute = 0;
  int16_t status = 0;
};

// The cursor is placed before the call because the chart takes its corner from it. The status goes
// in as 0, so the chart runs its loop instead of stopping after the drawing.
Chosen Choose(int16_t start, const std::string& feed, bool mouse = false) {
  Chosen c;
  c.attribute = start;
  c.screen = RunOnConsole(feed, [&](Console& con) {
    MouseReset(con);
    LocateCursor(con, 5, 18);
    ColourChart(con, c.attribute, 14, c.status, mouse);
  });
  return c;
}

TEST(ColourChart, BoxNumbersAndMarker) {
  // In the background part the selected number reads 9, since 31 with bit 7 set is 9Fh; its marker
  // cell reads 0 on 7, from 70h.
  Chosen c = Choose(0x1F, "Escape");
  // Each number in the colour it stands for, foreground 15 on background 7
  // at the bottom right; 1Fh selected (row 6 + 15, the second column of
  // groups): its number blinks and its marker cell holds the marker.
  ExpectScreen(c.screen.machine(), {5, 18, 22, 51, kWithAttributes}, R"screen(
╔════════════════════════════════╗
║  0▒ 16▒ 32▒ 48▒ 64▒ 80▒ 96▒112▒║
║  1▒ 17▒ 33▒ 49▒ 65▒ 81▒ 97▒113▒║
║  2▒ 18▒ 34▒ 50▒ 66▒ 82▒ 98▒114▒║
║  3▒ 19▒ 35▒ 51▒ 67▒ 83▒ 99▒115▒║
║  4▒ 20▒ 36▒ 52▒ 68▒ 84▒100▒116▒║
║  5▒ 21▒ 37▒ 53▒ 69▒ 85▒101▒117▒║
║  6▒ 22▒ 38▒ 54▒ 70▒ 86▒102▒118▒║
║  7▒ 23▒ 39▒ 55▒ 71▒ 87▒103▒119▒║
║  8▒ 24▒ 40▒ 56▒ 72▒ 88▒104▒120▒║
║  9▒ 25▒ 41▒ 57▒ 73▒ 89▒105▒121▒║
║ 10▒ 26▒ 42▒ 58▒ 74▒ 90▒106▒122▒║
║ 11▒ 27▒ 43▒ 59▒ 75▒ 91▒107▒123▒║
║ 12▒ 28▒ 44▒ 60▒ 76▒ 92▒108▒124▒║
║ 13▒ 29▒ 45▒ 61▒ 77▒ 93▒109▒125▒║
║ 14▒ 30▒ 46▒ 62▒ 78▒ 94▒110▒126▒║
║ 15▒ 31◄ 47▒ 63▒ 79▒ 95▒111▒127▒║
╚════════════════════════════════╝
-- foreground
EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE
E000E000E000E000E000E000E000E000EE
E111E111E111E111E111E111E111E111EE
E222E222E222E222E222E222E222E222EE
E333E333E333E333E333E333E333E333EE
E444E444E444E444E444E444E444E444EE
E555E555E555E555E555E555E555E555EE
E666E666E666E666E666E666E666E666EE
E777E777E777E777E777E777E777E777EE
E888E888E888E888E888E888E888E888EE
E999E999E999E999E999E999E999E999EE
EAAAEAAAEAAAEAAAEAAAEAAAEAAAEAAAEE
EBBBEBBBEBBBEBBBEBBBEBBBEBBBEBBBEE
ECCCECCCECCCECCCECCCECCCECCCECCCEE
EDDDEDDDEDDDEDDDEDDDEDDDEDDDEDDDEE
EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE
EFFFEFFF0FFFEFFFEFFFEFFFEFFFEFFFEE
EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE
-- background
0000000000000000000000000000000000
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000011102220333044405550666077700
0000099972220333044405550666077700
0000000000000000000000000000000000
)screen");
  EXPECT_EQ(c.status, kChartCancelled);
  EXPECT_EQ(c.attribute, 0x1F) << "Escape leaves the attribute";
}

TEST(ColourChart, KeysAndTheirWraps) {
  struct Case {
    int16_t start;
    const char* keys;
    int16_t chosen;
  } cases[] = {
      {127, "Right", 0},   {5, "Left", 116},   {0, "Up", 127},      {127, "Down", 0},
      {0, "Left", 127},    {120, "Right", 9},  {20, "Left", 4},     {20, "Right", 36},
      {37, "PPage", 32},   {37, "NPage", 47},  {50, "Home", 0},     {50, "End", 127},
      {200, "", 72},       {3, "F1 x", 3},
  };
  for (const Case& c : cases) {
    // The added Enter accepts wherever the keys led. With no keys, 200 gives 72, its low 7 bits;
    // F1 and x are not movement keys, so 3 stays.
    Chosen r = Choose(c.start, std::string(c.keys) + " Enter");
    EXPECT_EQ(r.status, kChartChosen) << c.keys;
    EXPECT_EQ(r.attribute, c.chosen) << c.start << " " << c.keys;
  }
  // Number 0 has its digit in column 21 and its marker cell in 22. After Down both must have lost
  // the selected look, the marker cell going back to the frame's colour, 14.
  Chosen moved = Choose(0, "Down Escape");
  EXPECT_EQ(moved.screen.Attr(6, 21), 0) << "the old number back in its own colour";
  EXPECT_EQ(moved.screen.Char(6, 22), 177);
  EXPECT_EQ(moved.screen.Attr(6, 22), 14);
}

TEST(ColourChart, TheMouse) {
  // Attribute 0x35 (53): background 3, foreground 5: row 6 + 5, columns 31-34.
  Chosen pick = Choose(0, "mouse:11,33 mouse:left", true);
  EXPECT_EQ(pick.screen.status(), 0);
  EXPECT_EQ(pick.status, kChartChosen);
  EXPECT_EQ(pick.attribute, 53);
  // Column 34 is the fourth cell of the group: (34 - 19) / 4 is still 3, so the result is the same
  // 53.
  Chosen marker = Choose(0, "mouse:11,34 mouse:left", true);
  EXPECT_EQ(marker.attribute, 53) << "the marker cell belongs to its group";
  Chosen right = Choose(7, "mouse:11,33 mouse:right", true);
  EXPECT_EQ(right.status, kChartCancelled);
  EXPECT_EQ(right.attribute, 7);
  Chosen outside = Choose(7, "mouse:3,3 mouse:left", true);
  EXPECT_EQ(outside.status, kChartCancelled);
  // Row 5 is the box's top edge, one above the first row of numbers.
  Chosen frame = Choose(7, "mouse:5,30 mouse:left", true);
  EXPECT_EQ(frame.status, kChartCancelled) << "the frame is no group";
  // Two presses found in one look cancel, although the pointer is on a valid number.
  Chosen twice = Choose(7, "mouse:11,33 +1 mouse:left-down +0 mouse:left-up +0 mouse:left-down +0 mouse:left-up", true);
  EXPECT_EQ(twice.status, kChartCancelled) << "an even count cancels";
  // The click is never looked at, so it is the Enter after it that ends the chart, on the start
  // value.
  Chosen without = Choose(7, "mouse:11,33 mouse:left Enter", false);
  EXPECT_EQ(without.attribute, 7) << "F2's chart takes no clicks";
}

TEST(ColourChart, F2SetsTheTextColourAndSharesThePickWithColor) {
  ShowDir dir;
  // Start-up sets the picked colour to 31 on this adapter, and Right adds one column, 16.
  DeskRun f2 = RunDesk(dir, "C.SPT", "F2 Right Enter");
  EXPECT_EQ(f2.window().TextAttr, 31 + 16);
  EXPECT_EQ(f2.desk->pickedAttr, 31 + 16);
  EXPECT_EQ(f2.Attr(4, 2), 31 + 16) << "the editor redrew in the new colour";
  DeskRun escape = RunDesk(dir, "C.SPT", "F2 Right Escape");
  EXPECT_EQ(escape.window().TextAttr, 31);
  // COLOR is the Screen menu's first entry, so F6 Enter opens its chart, and Home moves to 0. The
  // F2 chart is accepted without a move, so it yields 0 only by starting from the shared pick.
  DeskRun shared = RunDesk(dir, "C.SPT", "F6 Enter Home Enter F2 Enter");
  EXPECT_EQ(shared.Line(1), "COLOR 0") << "attribute 0 is written as 0";
  EXPECT_EQ(shared.window().TextAttr, 0) << "F2 starts on the colour COLOR picked";
  DeskRun cancelled = RunDesk(dir, "C.SPT", "\"keep\" Home F6 Enter Escape");
  EXPECT_EQ(cancelled.Line(1), "keep") << "a cancelled COLOR leaves the line";
  EXPECT_EQ(cancelled.window().CurrentLine, 2);
}

}  // namespace
}  // namespace pav
