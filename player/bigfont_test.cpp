// SPDX-License-Identifier: MIT
// The big font: letters drawn from the ROM's 8x8 glyphs at the big-font
// position, centring, width, colour and rainbow, the reset of the position
// after each line, "MESSAGE TOO LONG", and the emptied keyboard buffer.
#include <gtest/gtest.h>

#include "player/features_testing.h"

namespace pav::testing {
namespace {

// Performs big-font commands on a test player and then examines the screen cells, the sounds, the
// key buffer and the settings left behind. Big runs its lines in order on one player, so a BWID,
// BAT or BCOL line must stand before the BPRNT it is meant to affect. What is needed from the
// player itself is copied out inside the callback; the screen is read from the finished run.
constexpr uint8_t kDot = 220;

// '#' for a dot, '.' for a blank, '?' for anything else.
char DotOrBlank(uint16_t cell) {
  uint8_t ch = cell & 0xFF;
  return ch == kDot ? '#' : ch == ' ' ? '.' : '?';
}

// Two glyphs of 8 dots side by side give 16 columns, and the eighth row is blank in both.
const std::vector<std::string> kHI = {
    "##..##...####...",
    "##..##....##....",
    "##..##....##....",
    "######....##....",
    "##..##....##....",
    "##..##....##....",
    "##..##...####...",
    "................",
};

CommandRun Big(const std::vector<std::pair<void (*)(Player&), std::string>>& lines,
               BigFontSettings* after = nullptr) {
  // The settings are copied once, after the last line has been performed, so they show what the
  // whole sequence leaves.
  return RunCommands([&](Player& p) {
    for (const auto& [command, line] : lines) Perform(p, command, line);
    if (after) *after = p.state.big;
  });
}

TEST(BigFont, HiAfterStartUpIsRainbowLettersAtTheTopLeft) {
  BigFontSettings after;
  CommandRun run = Big({{CommandBprnt, "BPRNT \"HI\""}}, &after);
  EXPECT_EQ(RegionText(run.screen, 1, 1, 8, 16, DotOrBlank), kHI);
  const int rainbow[8] = {4, 12, 14, 10, 11, 15, 5, 5};
  for (int d = 0; d < 8; ++d) {
    for (int c = 1; c <= 16; ++c) ASSERT_EQ(AttrAt(run.screen, 1 + d, c), rainbow[d]) << d << "," << c;
  }
  EXPECT_EQ(CellAt(run.screen, 1, 17), 0x0720);  // the cleared screen beyond
  EXPECT_EQ(CellAt(run.screen, 9, 1), 0x0720);
  EXPECT_EQ(after.row, 1);
  EXPECT_EQ(after.column, 1);
}

TEST(BigFont, CentringWidthAndPosition) {
  struct Case {
    const char* what;
    std::vector<std::pair<void (*)(Player&), std::string>> lines;
    int row, firstColumn, lastColumn;
  };
  // A column of 0 asks for centring at 41 - letters x width x 4. HELLO starts at 41 - 20 = 21 and
  // covers 40 columns, to 60; HI at width 2 starts at 41 - 16 = 25 and ends at 56. A row of 0
  // becomes 8.
  const Case cases[] = {
      {"BAT 0,0 HELLO", {{CommandBat, "BAT 0,0"}, {CommandBprnt, "BPRNT \"HELLO\""}}, 8, 21, 60},
      {"BWID 2 HI", {{CommandBwid, "BWID 2"}, {CommandBat, "BAT 0,0"}, {CommandBprnt, "BPRNT \"HI\""}}, 8, 25, 56},
      {"BAT 5,30 HI", {{CommandBat, "BAT 05,30"}, {CommandBprnt, "BPRNT \"HI\""}}, 5, 30, 45},
  };
  for (const Case& c : cases) {
    BigFontSettings after;
    CommandRun run = Big(c.lines, &after);
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        // Blank dots count as part of the band: no rainbow colour is 7, so even a written blank
        // differs from the cleared cell 0x0720.
        bool band = r >= c.row && r < c.row + 8 && col >= c.firstColumn && col <= c.lastColumn;
        ASSERT_EQ(CellAt(run.screen, r, col) != 0x0720, band) << c.what << " " << r << "," << col;
      }
    }
    EXPECT_EQ(CharAt(run.screen, c.row, c.firstColumn), kDot) << c.what;  // H's first dot
    EXPECT_EQ(after.row, 1) << c.what;
    EXPECT_EQ(after.column, 1) << c.what;
  }
}

TEST(BigFont, DoubleWidthDoublesEveryDot) {
  CommandRun run = Big({{CommandBwid, "BWID 2"}, {CommandBprnt, "BPRNT \"HI\""}});
  std::vector<std::string> doubled;
  for (const std::string& row : kHI) {
    std::string d;
    // Width stretches a letter sideways only, so each row doubles in length while the number of
    // rows stays 8.
    for (char ch : row) d += std::string(2, ch);
    doubled.push_back(d);
  }
  EXPECT_EQ(RegionText(run.screen, 1, 1, 8, 32, DotOrBlank), doubled);
}

TEST(BigFont, ColourCharacterAndTheColoursLeftBehind) {
  struct Case {
    const char* colourLine;
    uint8_t attr;
  };
  // 20 is outside 0 to 15 and falls back to red, 4, without the rainbow, which needs -1. 0 is a
  // valid colour and must not be taken for "not set".
  for (const Case& c : {Case{"BCOL 14", 0x0E}, Case{"BCOL 20", 0x04}, Case{"BCOL 0", 0x00}}) {
    int fgAfter = -1;
    CommandRun run = RunCommands([&](Player& p) {
      Perform(p, CommandBcol, c.colourLine);
      Perform(p, CommandBchr, "BCHR 219");
      Perform(p, CommandBprnt, "BPRNT \"HI\"");
      fgAfter = p.con.textFg;
    });
    for (int r = 1; r <= 8; ++r) {
      for (int col = 1; col <= 16; ++col) ASSERT_EQ(AttrAt(run.screen, r, col), c.attr) << c.colourLine;
    }
    EXPECT_EQ(CharAt(run.screen, 1, 1), 219) << c.colourLine;
    EXPECT_EQ(fgAfter, c.attr) << c.colourLine;
  }
}

TEST(BigFont, ElevenLettersGiveMessageTooLong) {
  BigFontSettings after;
  // Ten letters of 8 columns fill columns 1 to 80. The eleventh would start at 81, so BPRNT shows
  // the message and returns before its reset.
  CommandRun run = Big({{CommandBprnt, "BPRNT \"HHHHHHHHHHH\""}}, &after);
  std::string message;
  for (int c = 2; c < 2 + 16; ++c) message += char(CharAt(run.screen, 24, c));
  EXPECT_EQ(message, "MESSAGE TOO LONG");
  EXPECT_EQ(CharAt(run.screen, 1, 73), kDot);  // the tenth letter is drawn
  EXPECT_EQ(after.column, 81);                 // the position is not reset
  EXPECT_EQ(after.row, 1);
  ASSERT_FALSE(run.sounds.empty());            // the bell
  EXPECT_TRUE(run.sounds.front().on);
}

TEST(BigFont, EmptiesTheKeyboardBuffer) {
  bool waiting = true;
  RunCommands([&](Player& p) {
    PushKey(*p.con.m, 0x1E, 'a');
    PushKey(*p.con.m, 0x1C, 13);
    Perform(p, CommandBprnt, "BPRNT \"A\"");
    // The flag starts as true, so the test also fails if the callback never gets this far.
    waiting = KeyWaiting(*p.con.m);
  });
  EXPECT_FALSE(waiting);
}

TEST(BigFont, LinesRunningOffTheScreenAreCutAtItsEdges) {
  // A centred line wider than the screen starts left of column 1, and a
  // big row of 20 puts dot rows below row 25.
  CommandRun run = Big({{CommandBwid, "BWID 9"}, {CommandBat, "BAT 20,0"},
                        {CommandBprnt, "BPRNT \"II\""}});
  // Two letters at width 9 centre at 41 - 72 = -31, so 32 cells are cut from the first letter's
  // rows. Dot rows 26 and 27 are dropped.
  EXPECT_EQ(run.status, 0);
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(CellAt(run.screen, 19, c), 0x0720) << c;
}

}  // namespace
}  // namespace pav::testing
