// SPDX-License-Identifier: MIT
// The colour chart: its box and numbers, the keys with their wrap rules,
// the marker, the mouse, and F2 and COLOR sharing the picked colour.
#include "authoring/colour_chart.h"

#include <gtest/gtest.h>

#include "authoring/desk_testing.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::RunDesk;
using desktest::RunOnConsole;
using desktest::ScreenRun;
using scenario::ShowDir;

struct Chosen {
  ScreenRun screen;
  int16_t attribute = 0;
  int16_t status = 0;
};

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
  Chosen c = Choose(0x1F, "Escape");
  const ScreenRun& s = c.screen;
  EXPECT_EQ(s.Char(5, 18), 201);
  EXPECT_EQ(s.Char(5, 51), 187);
  EXPECT_EQ(s.Char(22, 18), 200);
  EXPECT_EQ(s.Char(22, 51), 188);
  EXPECT_EQ(s.Attr(5, 18), 14);
  EXPECT_EQ(s.Row(6, 19, 22), "  0\xB1");
  EXPECT_EQ(s.Attr(6, 21), 0);
  EXPECT_EQ(s.Row(21, 47, 49), "127") << "foreground 15 on background 7 at the bottom right";
  EXPECT_EQ(s.Attr(21, 47), 127);
  // 1Fh: row 6 + 15, the second column of groups.
  EXPECT_EQ(s.Row(21, 23, 25), " 31");
  EXPECT_EQ(s.Attr(21, 23), 0x9F) << "the selected number blinks";
  EXPECT_EQ(s.Char(21, 26), 17);
  EXPECT_EQ(s.Attr(21, 26), 0x70);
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
    Chosen r = Choose(c.start, std::string(c.keys) + " Enter");
    EXPECT_EQ(r.status, kChartChosen) << c.keys;
    EXPECT_EQ(r.attribute, c.chosen) << c.start << " " << c.keys;
  }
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
  Chosen marker = Choose(0, "mouse:11,34 mouse:left", true);
  EXPECT_EQ(marker.attribute, 53) << "the marker cell belongs to its group";
  Chosen right = Choose(7, "mouse:11,33 mouse:right", true);
  EXPECT_EQ(right.status, kChartCancelled);
  EXPECT_EQ(right.attribute, 7);
  Chosen outside = Choose(7, "mouse:3,3 mouse:left", true);
  EXPECT_EQ(outside.status, kChartCancelled);
  Chosen frame = Choose(7, "mouse:5,30 mouse:left", true);
  EXPECT_EQ(frame.status, kChartCancelled) << "the frame is no group";
  Chosen twice = Choose(7, "mouse:11,33 +1 mouse:left-down +0 mouse:left-up +0 mouse:left-down +0 mouse:left-up", true);
  EXPECT_EQ(twice.status, kChartCancelled) << "an even count cancels";
  Chosen without = Choose(7, "mouse:11,33 mouse:left Enter", false);
  EXPECT_EQ(without.attribute, 7) << "F2's chart takes no clicks";
}

TEST(ColourChart, F2SetsTheTextColourAndSharesThePickWithColor) {
  ShowDir dir;
  DeskRun f2 = RunDesk(dir, "C.SPT", "F2 Right Enter");
  EXPECT_EQ(f2.window().TextAttr, 31 + 16);
  EXPECT_EQ(f2.desk->pickedAttr, 31 + 16);
  EXPECT_EQ(f2.Attr(4, 2), 31 + 16) << "the editor redrew in the new colour";
  DeskRun escape = RunDesk(dir, "C.SPT", "F2 Right Escape");
  EXPECT_EQ(escape.window().TextAttr, 31);
  DeskRun shared = RunDesk(dir, "C.SPT", "F6 Enter Home Enter F2 Enter");
  EXPECT_EQ(shared.Line(1), "COLOR 0") << "attribute 0 is written as 0";
  EXPECT_EQ(shared.window().TextAttr, 0) << "F2 starts on the colour COLOR picked";
  DeskRun cancelled = RunDesk(dir, "C.SPT", "\"keep\" Home F6 Enter Escape");
  EXPECT_EQ(cancelled.Line(1), "keep") << "a cancelled COLOR leaves the line";
  EXPECT_EQ(cancelled.window().CurrentLine, 2);
}

}  // namespace
}  // namespace pav
