// SPDX-License-Identifier: MIT
// The VGA palette and its nearest colours on 256-colour and 16-colour
// terminals.
#include "frontends/palette.h"

#include <gtest/gtest.h>

namespace pav {
namespace {

TEST(Palette, NearestOfTheCube) {
  // For each PC colour: the nearest xterm index, worked out by hand from
  // the cube levels 0, 95, 135, 175, 215, 255 and the greys 8 + 10n.
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(Nearest256(kVgaPalette[pc]), expected[pc]) << pc;
}

TEST(Palette, AnsiOrder) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColorFor(pc), expected[pc]) << pc;
}

TEST(Palette, XtermColoursAndDepths) {
  EXPECT_EQ(Xterm256Rgb(16), (Rgb{0, 0, 0}));
  EXPECT_EQ(Xterm256Rgb(231), (Rgb{255, 255, 255}));
  EXPECT_EQ(Xterm256Rgb(130), (Rgb{175, 95, 0}));
  EXPECT_EQ(Xterm256Rgb(232), (Rgb{8, 8, 8}));
  EXPECT_EQ(Xterm256Rgb(255), (Rgb{238, 238, 238}));
  EXPECT_EQ(Xterm256Rgb(300), (Rgb{}));
  EXPECT_EQ(kVgaPalette[6], (Rgb{0xAA, 0x55, 0x00}));
  ColorDepth d{};
  EXPECT_TRUE(ParseColorDepth("truecolor", d));
  EXPECT_EQ(d, ColorDepth::TrueColor);
  EXPECT_TRUE(ParseColorDepth("256", d));
  EXPECT_EQ(d, ColorDepth::Cube256);
  EXPECT_TRUE(ParseColorDepth("16", d));
  EXPECT_EQ(d, ColorDepth::Ansi16);
  EXPECT_FALSE(ParseColorDepth("auto", d));
  EXPECT_FALSE(ParseColorDepth("8", d));
}

}  // namespace
}  // namespace pav
