// SPDX-License-Identifier: MIT
// Text and drawing commands: COLOR in both forms, the two colour states,
// PRINT, PAINT, BOX as a cover, BORDER, and drawing off the screen.
#include <gtest/gtest.h>

#include "frontends/screen_text_testing.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;
using scenario::Play;
using scenario::Screen;
using scenario::Show;
using scenario::ShowDir;
using testing::ExpectScreen;
using testing::kWithAttributes;

scenario::Played PlayLines(std::initializer_list<std::string_view> lines) {
  ShowDir dir;
  dir.WriteScreen("T.SCR", Screen('T', 0x07));
  Show show;
  show.script = Lines(lines) + "PAUSE\r\n";
  return Play(dir, show);
}

struct AttrCase {
  std::vector<std::string> lines;
  int row, col;
  uint8_t attr;
};

TEST(PlayerDrawing, ColourStatesAreKeptApart) {
  const AttrCase cases[] = {
      {{"CLS"}, 25, 80, 0x07},                               // text colours start 7 on 0
      {{"PAINT 1,1,25,80"}, 25, 80, 0x00},                   // script colours start 0 on 0
      {{"AT 1,1", "PRINT \"A\""}, 1, 1, 0x00},                // PRINT takes the script foreground
      {{"AT 1,1", "PRINT \"A\"", "CLS"}, 25, 80, 0x00},       // ... into the text colours
      {{"COLOR 14,1", "AT 12,35", "PRINT \"Hi\""}, 12, 36, 0x1E},
      {{"COLOR 30", "CLS"}, 1, 1, 0x1E},
      {{"COLOR 158", "CLS"}, 1, 1, 0x9E},
      {{"COLOR 4,7"}, 25, 80, 0x07},                         // changes no cells
      {{"COLOR 4,7", "CLS"}, 25, 80, 0x74},
      {{"COLOR 0,7", "PAINT 1,1,25,80"}, 13, 40, 0x70},
      {{"COLOR 30,1", "PAINT 1,1,1,80"}, 1, 80, 0x9E},
      {{"COLOR 30,1", "PAINT 1,1,1,80"}, 2, 1, 0x07},
      {{"COLOR 4,7", "CLS", "COLOR 2", "AT 3,3", "PRINT \"x\""}, 3, 3, 0x02},
      {{"COLOR 99999"}, 1, 1, 0x07},  // saturated to 7FFFh, no cell changes
      {{"COLOR 99999", "CLS"}, 1, 1, 0xFF},
  };
  for (const AttrCase& c : cases) {
    ShowDir dir;
    Show show;
    for (const std::string& l : c.lines) show.script += l + "\r\n";
    show.script += "PAUSE\r\n";
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 3);
    EXPECT_EQ(played.Attr(c.row, c.col), c.attr) << c.lines.back();
  }
}

TEST(PlayerDrawing, PrintWritesAtTheTextPositionAndMovesOn) {
  auto played = PlayLines({"LOAD T.SCR 0", "COLOR 14,1", "AT 12,35", "PRINT \"Hi\"", "AT 1,79", "PRINT \"abcd\""});
  EXPECT_EQ(played.Row(12).substr(33, 4), "THiT");
  EXPECT_EQ(played.Char(1, 79), 'a');
  EXPECT_EQ(played.Char(1, 80), 'b');
  EXPECT_EQ(played.Char(2, 1), 'c');  // on at the start of the next row
  EXPECT_EQ(played.Char(2, 2), 'd');
}

struct ClipCase {
  std::vector<std::string> lines;
  int row, col;
  uint16_t cell;  // expected afterwards (the screen was cleared to 07h blanks)
};

// Off-screen drawing is clipped; nothing outside the screen is written.
TEST(PlayerDrawing, DrawingOffTheScreenIsClipped) {
  const ClipCase cases[] = {
      {{"COLOR 7,1", "PRINT \"A\""}, 1, 1, 0x1741},  // before any AT: at the top left
      {{"AT 30,90", "COLOR 7,0", "PRINT \"AB\""}, 25, 80, 0x0741},
      {{"AT 25,79", "COLOR 7,0", "PRINT \"ABCDEF\""}, 25, 80, 0x0742},
      {{"AT 3,3", "COLOR 7,0", "PRINT"}, 3, 3, 0x0720},  // a bare PRINT prints nothing
      {{"COLOR 7,1", "PAINT 0,0,99,99"}, 25, 80, 0x1720},
      {{"COLOR 7,1", "PAINT 10,10,5,5"}, 7, 7, 0x0720},
      {{"COLOR 7,1", "PAINT -5,-5,-1,-1"}, 1, 1, 0x0720},
      {{"COLOR 7,1", "PAINT 3,3"}, 3, 3, 0x0720},
      {{"COLOR 15,1", "BOX 20,70,30,90,1"}, 20, 70, 0x1FDA},
      {{"COLOR 15,1", "BOX 20,70,30,90,1"}, 25, 80, 0x1120},
      {{"COLOR 15,1", "BOX -9,-32768,32767,32767,2"}, 12, 40, 0x1120},
      {{"COLOR 15,1", "BOX 9,9,5,5,1"}, 7, 7, 0x0720},
      {{"COLOR 15,1", "BOX 5,5,5,5,1"}, 5, 5, 0x1FDA},
  };
  for (const ClipCase& c : cases) {
    ShowDir dir;
    Show show;
    for (const std::string& l : c.lines) show.script += l + "\r\n";
    show.script += "PAUSE\r\n";
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 3) << c.lines.back();
    EXPECT_EQ(played.Cell(c.row, c.col), c.cell) << c.lines.back();
  }
}

TEST(PlayerDrawing, BoxCoversWhatIsUnderIt) {
  auto played = PlayLines({"LOAD T.SCR 0", "COLOR 15,1", "BOX 5,10,10,40,2"});
  // The T screen's cells inside are hidden in blue on blue.
  ExpectScreen(played.machine(), {4, 9, 11, 41, kWithAttributes}, R"screen(
TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT
T╔═════════════════════════════╗T
T║TTTTTTTTTTTTTTTTTTTTTTTTTTTTT║T
T║TTTTTTTTTTTTTTTTTTTTTTTTTTTTT║T
T║TTTTTTTTTTTTTTTTTTTTTTTTTTTTT║T
T║TTTTTTTTTTTTTTTTTTTTTTTTTTTTT║T
T╚═════════════════════════════╝T
TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT
-- foreground
777777777777777777777777777777777
7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7
7F11111111111111111111111111111F7
7F11111111111111111111111111111F7
7F11111111111111111111111111111F7
7F11111111111111111111111111111F7
7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF7
777777777777777777777777777777777
-- background
000000000000000000000000000000000
011111111111111111111111111111110
011111111111111111111111111111110
011111111111111111111111111111110
011111111111111111111111111111110
011111111111111111111111111111110
011111111111111111111111111111110
000000000000000000000000000000000
)screen");
}

struct BorderCase {
  const char* line;
  uint8_t corner, edge;
};

TEST(PlayerDrawing, BorderFramesTheWholeScreen) {
  const BorderCase cases[] = {{"BORDER 0", 0xDA, 0xC4}, {"BORDER 2", 0xC9, 0xCD}, {"BORDER 219", 0xDB, 0xDB},
                              {"BORDER", 0xDA, 0xC4}};
  for (const BorderCase& c : cases) {
    auto played = PlayLines({"LOAD T.SCR 0", "COLOR 14,1", c.line});
    EXPECT_EQ(played.Cell(1, 1), 0x1E00 | c.corner) << c.line;
    EXPECT_EQ(played.Cell(1, 2), 0x1E00 | c.edge) << c.line;
    EXPECT_EQ(played.Cell(25, 40), 0x1E00 | c.edge) << c.line;
    EXPECT_NE(played.Char(12, 80), 'T') << c.line;
    EXPECT_EQ(played.Cell(12, 40), 0x0754) << c.line;  // the interior is untouched
  }
}

}  // namespace
}  // namespace pav
