// SPDX-License-Identifier: MIT
// The window's picture: glyph pixels and the ninth column, the palette,
// blink and cursor phases, the cursor's scan lines, the display start
// address, the mouse pointer, the border and the monochrome looks.
#include "frontends/window/picture.h"

#include <gtest/gtest.h>

#include "machine/romfont.h"

namespace pav::window {
namespace {

// Checks the path from video memory to pixels. Tests store characters and attributes in a freshly
// reset VGA machine, have ComposeLooks turn it into cell looks at a given blink and cursor phase,
// draw those with RenderPicture and compare the dots with the ROM font. A test of another adapter
// resets the machine again before it writes anything. The cursor shape and phase clock tests need
// no machine and call their functions directly.
struct PictureFixture : ::testing::Test {
  Machine m;
  void SetUp() override { ResetMachine(m, AdapterKind::Vga); }
  void Put(int row, int col, uint8_t ch, uint8_t attr) {
    // Counts from the start of video memory, not from the displayed page: row 24, column 79 is
    // byte 3998.
    size_t at = size_t((row * 80 + col) * 2);
    m.video[at] = ch;
    m.video[at + 1] = attr;
  }
  Picture Render(ScreenPhase phase = {}) {
    return RenderPicture(ComposeLooks(m, phase), PaletteFor(m.adapter, "green"));
  }
};

uint32_t Vga(int i) { return PaletteFor(AdapterKind::Vga, "")[size_t(i)]; }

// Every pixel of a cell against the font: fg where the glyph (and, for
// C0h-DFh, the ninth column copying the eighth) has a dot, else bg.
void ExpectGlyph(const Picture& p, int row, int col, uint8_t ch, uint32_t fg, uint32_t bg,
                 int height = 16) {
  auto font = height == 16 ? RomFont8x16() : RomFont8x14();
  for (int y = 0; y < height; ++y) {
    unsigned bits = font[size_t(ch * height + y)];
    for (int x = 0; x < 9; ++x) {
      bool dot = x < 8 ? (bits >> (7 - x)) & 1 : (ch >= 0xC0 && ch <= 0xDF && (bits & 1));
      // A mismatch leaves only this helper, so a wrong cell gives one message and the calling test
      // goes on to its next cell.
      ASSERT_EQ(p.At(col * 9 + x, row * height + y), dot ? fg : bg)
          << "char " << int(ch) << " x " << x << " y " << y;
    }
  }
}

using PictureTest = PictureFixture;

TEST_F(PictureTest, CellsAreGlyphsOfTheVgaFontInTheirColours) {
  // Bit 5 of the start line makes CursorLines return false; a cursor would paint over dots of its
  // cell.
  m.cursorStart = 0x20;  // no cursor in the way
  // The cells cover two opposite corners and both sides of the ninth-column rule: DFh still copies
  // its eighth dot, E0h does not, nor does B3h, although it draws a line.
  struct Case {
    int row, col;
    uint8_t ch, attr;
  } cases[] = {{0, 0, 'A', 0x1E}, {24, 79, 'g', 0x4F}, {10, 40, 0xC4, 0x07}, {10, 41, 0xDB, 0x2A},
               {11, 0, 0xB3, 0x70}, {11, 1, 0xB0, 0x07}, {12, 5, 0xDF, 0x6E}, {12, 6, 0xE0, 0x0D}};
  for (const Case& c : cases) Put(c.row, c.col, c.ch, c.attr);
  Picture p = Render();
  ASSERT_EQ(p.width, 720);
  ASSERT_EQ(p.height, 400);
  for (const Case& c : cases) {
    ExpectGlyph(p, c.row, c.col, c.ch, Vga(c.attr & 15), Vga((c.attr >> 4) & 7));
  }
}

TEST_F(PictureTest, PaletteIsTheVgaOne) {
  const uint32_t expected[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                                 0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                                 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Vga(i), expected[i]) << i;
}

TEST_F(PictureTest, BlinkingCellsShowOnlyTheirBackgroundInTheOffPhase) {
  m.cursorStart = 0x20;
  Put(3, 3, 'X', 0x9E);  // blinking yellow on blue
  ScreenLooks on = ComposeLooks(m, {true, true});
  EXPECT_TRUE(on.anyBlink);
  Picture shown = RenderPicture(on, PaletteFor(m.adapter, ""));
  ExpectGlyph(shown, 3, 3, 'X', Vga(14), Vga(1));
  // LooksOf gives the cell its background as foreground and a blank as character, so no dot of the
  // X may remain.
  Picture hidden = Render({false, true});
  ExpectGlyph(hidden, 3, 3, 'X', Vga(1), Vga(1));
  // A blinking blank changes nothing, so nothing needs to blink.
  Put(3, 3, ' ', 0x9E);
  EXPECT_FALSE(ComposeLooks(m, {true, true}).anyBlink);
}

TEST(CursorLinesTest, EightLineShapesMoveIntoTheSixteenLineCell) {
  struct Case {
    uint8_t start, end;
    int height;
    bool mono, shown;
    int top, bottom;
  } cases[] = {
      {6, 7, 16, false, true, 13, 14},  {7, 7, 16, false, true, 14, 14}, {0, 7, 16, false, true, 0, 15},
      {4, 7, 16, false, true, 8, 15},   {0, 1, 16, false, true, 0, 1},   {0x20, 7, 16, false, false, 0, 0},
      {7, 6, 16, false, false, 0, 0},   {0, 15, 16, false, true, 0, 15}, {11, 12, 14, true, true, 11, 12},
      {0, 13, 14, true, true, 0, 13},   {0, 31, 14, true, true, 0, 13},  {20, 31, 16, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    int top = -1, bottom = -1;
    EXPECT_EQ(CursorLines(c.start, c.end, c.height, c.mono, top, bottom), c.shown)
        << int(c.start) << "," << int(c.end);
    // CursorLines leaves top and bottom alone when it returns false, so the zeros in those cases
    // are not compared.
    if (c.shown) {
      EXPECT_EQ(top, c.top) << int(c.start) << "," << int(c.end);
      EXPECT_EQ(bottom, c.bottom) << int(c.start) << "," << int(c.end);
    }
  }
}

TEST_F(PictureTest, CursorDrawsItsLinesInTheCellsColourWhileItsPhaseIsOn) {
  Put(4, 10, 'a', 0x1C);
  m.cursorPos[0] = (4 << 8) | 10;
  Picture on = Render({true, true});
  for (int y = 0; y < 16; ++y) {
    // Only the cursor's lines are compared here; the cell's first dot is at x 90 (10 * 9), y 64 (4
    // * 16).
    if (y != 13 && y != 14) continue;
    for (int x = 0; x < 9; ++x) ASSERT_EQ(on.At(90 + x, 64 + y), Vga(12)) << y;
  }
  ExpectGlyph(Render({true, false}), 4, 10, 'a', Vga(12), Vga(1));
  EXPECT_TRUE(ComposeLooks(m, {}).cursorShown);
  // As a plain cell index this would be 4 * 80 + 80 = 400, the first cell of row 5, so the cursor
  // must be dropped before LooksOf computes the index.
  m.cursorPos[0] = (4 << 8) | 80;  // off the row: not shown
  EXPECT_FALSE(ComposeLooks(m, {}).cursorShown);
}

TEST_F(PictureTest, DisplayStartAddressMovesThePictureUpARow) {
  m.cursorStart = 0x20;
  Put(1, 0, 'S', 0x07);
  // The start address counts cells, not bytes: 80 skips one row.
  m.crtStart = 80;
  ExpectGlyph(Render(), 0, 0, 'S', Vga(7), Vga(0));
}

TEST_F(PictureTest, PointerInvertsItsCellWhileTheDriverShowsIt) {
  m.cursorStart = 0x20;
  Put(2, 3, 'P', 0x1E);
  // Mouse positions are 8 units to a cell both ways, even though the drawn cell is 9 x 16.
  m.mouse.x = 3 * 8;
  m.mouse.y = 2 * 8;
  m.mouse.level = 0;
  ExpectGlyph(Render(), 2, 3, 'P', Vga(1), Vga(6));  // 1Eh -> 61h
  m.mouse.level = -1;
  ExpectGlyph(Render(), 2, 3, 'P', Vga(14), Vga(1));
}

TEST_F(PictureTest, BorderIsTheOverscanColourOnColourAdaptersOnly) {
  m.border = 0x14;
  EXPECT_EQ(ComposeLooks(m, {}).border, 4);
  ResetMachine(m, AdapterKind::Mda);
  // Nonzero, so that the 0 below shows the border being ignored.
  m.border = 4;
  EXPECT_EQ(ComposeLooks(m, {}).border, 0);
}

TEST_F(PictureTest, MonochromeAdaptersShowTheirFourLooksInTheMonitorsColour) {
  ResetMachine(m, AdapterKind::Hercules);
  m.cursorStart = 0x20;
  auto green = PaletteFor(AdapterKind::Mda, "green");
  for (const char* colour : {"green", "amber", "white"}) {
    auto p = PaletteFor(AdapterKind::Mda, colour);
    EXPECT_EQ(p[0], 0xFF000000u) << colour;
    EXPECT_NE(p[7], p[15]) << colour;
    if (std::string(colour) != "green") {
      EXPECT_NE(p[7], green[7]) << colour;
    }
  }
  Put(0, 0, 'N', 0x07);
  Put(0, 1, 'B', 0x0F);
  Put(0, 2, 'R', 0x70);
  // Foreground and background are both black, so the look becomes a blank; the check below
  // therefore expects a space.
  Put(0, 3, 'I', 0x00);
  Put(0, 4, 'U', 0x01);
  Picture p = RenderPicture(ComposeLooks(m, {}), green);
  ASSERT_EQ(p.height, 350);
  ExpectGlyph(p, 0, 0, 'N', green[7], green[0], 14);
  ExpectGlyph(p, 0, 1, 'B', green[15], green[0], 14);
  ExpectGlyph(p, 0, 2, 'R', green[0], green[7], 14);
  ExpectGlyph(p, 0, 3, ' ', green[0], green[0], 14);
  // The underline sets all nine bits on the cell's last line, 13 of 0-13, so the ninth column is
  // lit too.
  for (int x = 0; x < 9; ++x) EXPECT_EQ(p.At(4 * 9 + x, 13), green[7]) << x;  // underline
}

TEST(PhaseTest, CharactersBlinkEverySixteenFramesAndTheCursorEveryEight) {
  // Frames run at 70 a second. Samples sit just beside each change, at 8, 16, 24 and 32, to keep
  // rounding from deciding the result.
  struct Case {
    double frames;
    bool blinkOn, cursorOn;
  } cases[] = {{0, true, true}, {7.9, true, true}, {8.1, true, false}, {15.9, true, false},
               {16.1, false, true}, {24.1, false, false}, {32.1, true, true}};
  for (const Case& c : cases) {
    ScreenPhase ph = PhaseAt(c.frames / 70);
    EXPECT_EQ(ph.blinkOn, c.blinkOn) << c.frames;
    EXPECT_EQ(ph.cursorOn, c.cursorOn) << c.frames;
  }
  // From frame 1 the cursor next changes at frame 8, 7 frames on; without a cursor the next change
  // is the characters' at frame 16, 15 frames on.
  EXPECT_NEAR(SecondsToPhaseChange(1.0 / 70, true), 7.0 / 70, 1e-9);
  EXPECT_NEAR(SecondsToPhaseChange(1.0 / 70, false), 15.0 / 70, 1e-9);
}

}  // namespace
}  // namespace pav::window
