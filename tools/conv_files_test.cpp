// SPDX-License-Identifier: MIT
// The screen converter end to end: files of each kind are written to a
// temporary folder, converted, and the screen file that comes out is
// compared with the screen expected.
#include "tools/conv_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frontends/png_testing.h"
#include "tests/screen_files_testing.h"
#include "tools/conv_testing.h"

namespace pav {
namespace {

using namespace testing;  // the converter's helpers

TEST_F(Converter, AnsiArtWithColoursMovesAndSauceWidth) {
  std::string art =
      "\x1b[1;37;44mTITLE\x1b[0m\r\n"
      "\x1b[31mred\x1b[3;10H\x1b[5;32mX" + std::string(45, 'y');
  Bytes bytes = ToBytes(art);
  Bytes sauce = SauceRecord(1, 1, 40, 1);  // 40 columns, iCE colours
  bytes.insert(bytes.end(), sauce.begin(), sauce.end());
  Cells want = BlankScreen();
  Put(want, 1, 1, "TITLE", 0x1F);
  Put(want, 2, 1, "red", 0x04);
  Put(want, 3, 10, "X" + std::string(30, 'y'), 0x82);
  Put(want, 4, 1, std::string(15, 'y'), 0x82);  // wrapped at the 40 columns SAUCE gives
  EXPECT_EQ(ToScreen(Write("art.ans", bytes)), want);
  EXPECT_NE(err.find("iCE"), std::string::npos) << err;
}

TEST_F(Converter, BinaryTextTakesItsWidthFromSauceOrTheOption) {
  struct Case {
    const char* name;
    int sauceWidth;  // 0: no record
    int optionWidth;
    int width;       // the width the file is read with
  };
  const Case cases[] = {{"no record", 0, 0, 160}, {"record", 80, 0, 80}, {"option", 80, 100, 100}};
  for (const Case& c : cases) {
    Bytes bytes;
    for (int i = 0; i < 30 * c.width; ++i) {
      bytes.push_back(uint8_t('A' + (i / c.width) % 26));  // the letter tells the row
      bytes.push_back(uint8_t(i % c.width));               // the attribute the column
    }
    if (c.sauceWidth) {
      Bytes sauce = SauceRecord(5, uint8_t(c.sauceWidth / 2), 0, 0);
      bytes.insert(bytes.end(), sauce.begin(), sauce.end());
    }
    ConvertOptions o;
    o.width = c.optionWidth;
    o.offset = {2, 1};
    Cells got = ToScreen(Write("art.bin", bytes), o);
    EXPECT_EQ(got[0], uint16_t('C' | 1 << 8)) << c.name;
    EXPECT_EQ(got[79], c.width > 80 ? uint16_t('C' | 80 << 8) : kBlank) << c.name;
    EXPECT_EQ(got[24 * 80], uint16_t('A' | 1 << 8)) << c.name;  // row 27: A again
  }
}

TEST_F(Converter, BinaryTextOfWhole80ColumnRowsOnlyIsReadAs80Columns) {
  for (int rows : {25, 26}) {  // 2000 cells: 12.5 rows of 160; 2080: 13 rows of 160
    Bytes bytes;
    for (int i = 0; i < rows * 80; ++i) {
      bytes.push_back(uint8_t('A' + i / 80));
      bytes.push_back(0x07);
    }
    Cells got = ToScreen(Write("screen.bin", bytes));
    if (rows == 25) {
      EXPECT_EQ(got[80 * 24], uint16_t('Y' | 0x07 << 8)) << "row 25 is the 25th row of the file";
    } else {
      EXPECT_EQ(got[80 * 1], uint16_t('C' | 0x07 << 8)) << "two rows of 80 make one of 160";
    }
  }
}

TEST_F(Converter, CompressedXBinWithTheVgaPaletteAndItsFontIgnored) {
  Bytes x = {'X', 'B', 'I', 'N', 0x1A, 10, 0, 2, 0, 8, 0x01 | 0x02 | 0x04};
  for (const Rgb& c : kVgaPalette) x.insert(x.end(), {uint8_t(c.r >> 2), uint8_t(c.g >> 2), uint8_t(c.b >> 2)});
  x.insert(x.end(), 8 * 256, 0xAA);  // font of 8 lines
  x.insert(x.end(), {0x01, 'a', 0x1E, 'b', 0x2F});  // 2 literal cells
  x.insert(x.end(), {0x42, 'c', 0x10, 0x20, 0x30});  // one character, 3 attributes
  x.insert(x.end(), {0x81, 0x4E, 'd', 'e'});         // one attribute, 2 characters
  x.insert(x.end(), {0xC0 | 12, '*', 0x07});         // 13 equal cells fill the rest
  Cells want = BlankScreen();
  Put(want, 1, 1, "a", 0x1E);
  Put(want, 1, 2, "b", 0x2F);
  Put(want, 1, 3, "c", 0x10);
  Put(want, 1, 4, "c", 0x20);
  Put(want, 1, 5, "c", 0x30);
  Put(want, 1, 6, "de", 0x4E);
  Put(want, 1, 8, "***", 0x07);
  Put(want, 2, 1, "**********", 0x07);
  EXPECT_EQ(ToScreen(Write("art.xb", x)), want);
  EXPECT_EQ(err.find("palette"), std::string::npos) << err;
  EXPECT_NE(err.find("font is ignored"), std::string::npos) << err;
}

TEST_F(Converter, Utf8TextWithColoursAndAnOffsetIntoLargerArt) {
  std::string text;
  for (int row = 0; row < 40; ++row) text += "\x1b[3" + std::to_string(row % 8) + "m" + std::string(100, char('a' + row % 26)) + "\n";
  text += "\xe2\x95\x94";  // a box corner on row 41
  ConvertOptions o;
  o.width = 100;
  o.offset = {17, 20};
  Cells got = ToScreen(Write("art.txt", ToBytes(text)), o);
  EXPECT_EQ(got[0], uint16_t('r' | 0x04 << 8));     // row 18, ANSI colour 1: red
  EXPECT_EQ(got[80 * 24 + 79], uint16_t(0x0720));  // below the art's last row
  EXPECT_NE(err.find("100x41"), std::string::npos) << err;
}

TEST_F(Converter, ScreensRoundTripThroughAnsiArtAndTerminalText) {
  Cells screen(2000);
  for (int i = 0; i < 2000; ++i) {
    uint8_t ch = uint8_t(1 + i % 253);  // 00h and FFh have no distinct text form
    if (ch == '\r' || ch == '\n' || ch == '\t' || ch == 0x1A || ch == 0x1B) ch = '#';
    screen[size_t(i)] = uint16_t(ch | uint8_t(i * 37 % 256) << 8);
  }
  for (int col = 0; col < 80; ++col) screen[size_t(4 * 80 + col)] = 0x0720;  // a blank row after a full one
  std::string scr = Path("in.scr");
  ASSERT_TRUE(WriteScreenFile(scr, screen, 0xB800));
  struct Trip {
    const char* file;
    const char* colors;
  };
  for (Trip t : {Trip{"t.ans", ""}, Trip{"t16.txt", "16"}, Trip{"t256.txt", "256"}, Trip{"t24.txt", "truecolor"}}) {
    ConvertOptions o;
    o.input = scr;
    o.output = Path(t.file);
    if (*t.colors) o.colors = t.colors;
    ASSERT_EQ(Convert(o), 0) << err;
    EXPECT_EQ(ToScreen(Path(t.file)), screen) << t.file;
  }
}

TEST_F(Converter, DumpShowsCharactersThenAttributes) {
  Cells screen = BlankScreen();
  Put(screen, 1, 1, "Hi", 0x1F);
  screen[80] = 0x0000;
  screen[81] = 0x4FC9;
  ASSERT_TRUE(WriteScreenFile(Path("d.scr"), screen, 0xB800));
  ConvertOptions o;
  o.input = Path("d.scr");
  o.output = "-";
  o.to = "dump";
  std::ostringstream out, e;
  ASSERT_EQ(ConvertScreen(o, out, e), 0) << e.str();
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(first, "01|Hi" + std::string(78, ' ') + "|");
  EXPECT_EQ(second.substr(0, 3 + 3 + 3), "02|\u2400\u2554");
  std::string attrs;
  for (int i = 0; i < 25; ++i) std::getline(lines, attrs);
  EXPECT_EQ(attrs.substr(0, 9), "02 004F07");
}

TEST_F(Converter, PngOfAKnownScreenAtAFewPixels) {
  Cells screen = BlankScreen();
  screen[0] = 0x1EDB;   // full block, yellow on blue
  screen[1] = 0x1E41;   // A, yellow on blue
  screen[80] = 0x40C4;  // horizontal line, black on red
  screen[1999] = 0x8F2A;  // blinking white on black, shown in its visible phase
  ASSERT_TRUE(WriteScreenFile(Path("k.scr"), screen, 0xB800));
  for (int scale : {1, 2}) {
    ConvertOptions o;
    o.input = Path("k.scr");
    o.output = Path("k.png");
    o.scale = scale;
    ASSERT_EQ(Convert(o), 0) << err;
    testing::PngPixels p = testing::ReadPng(Path("k.png"));
    ASSERT_EQ(p.width, 720 * scale);
    ASSERT_EQ(p.height, 400 * scale);
    auto at = [&](int x, int y) { return p.at(x * scale, y * scale); };
    EXPECT_EQ(at(0, 0), 0xFFFF55u);   // the block's dots
    EXPECT_EQ(at(8, 0), 0xFFFF55u);   // line drawing repeats its 8th dot in the 9th
    EXPECT_EQ(at(9, 0), 0x0000AAu);   // A's top line is empty: blue background
    EXPECT_EQ(at(17, 5), 0x0000AAu);  // A's 9th column stays background
    EXPECT_EQ(at(0, 16), 0xAA0000u);  // the line's top: red background
    EXPECT_EQ(at(8, 16 + 7), 0x000000u);  // the line itself reaches the 9th dot, in black
    EXPECT_EQ(at(711 + 3, 384 + 7), 0xFFFFFFu);  // the star's centre
  }
}

struct BadInput {
  const char* file;
  std::string bytes;
  int status;
  const char* says;
};

TEST_F(Converter, BadInputIsAClearErrorNamingTheFile) {
  const BadInput cases[] = {
      {"x.xb", "XBIM\x1a\x0a\x00\x01\x00\x10\x00", 1, "not an XBin file"},
      {"x.xb", std::string("XBIN\x1a\x00\x00\x01\x00\x10\x00", 11), 1, "unusable size 0x1"},
      {"x.xb", std::string("XBIN\x1a\x02\x00\x01\x00\x10\x00" "a\x07", 13), 1, "the image ends after 1 of 2 cells"},
      {"x.xb", std::string("XBIN\x1a\x08\x00\x01\x00\x10\x04\x03" "a\x07", 14), 1, "compressed"},
      {"x.xb", std::string("XBIN\x1a\x02\x00\x01\x00\x10\x02", 11), 1, "font"},
      {"x.bin", "", 1, "no character cells"},
      {"x.scr", "\xfe\x00\xb8\x00\x00\xa0\x0f", 1, "not a screen file"},
      {"x.txt", "ok\xc3(", 1, "invalid UTF-8 at byte 2"},
      {"x.foo", "text", 2, "cannot tell what kind of file"},
  };
  for (const BadInput& c : cases) {
    ConvertOptions o;
    o.input = Write(c.file, ToBytes(c.bytes));
    o.output = Path("out.scr");
    EXPECT_EQ(Convert(o), c.status) << c.file << " " << c.says;
    size_t line = err.find("pavconv: " + o.input + ": ");
    ASSERT_NE(line, std::string::npos) << err;
    EXPECT_NE(err.find(c.says, line), std::string::npos) << err;
  }
  ConvertOptions missing;
  missing.input = Path("none.ans");
  missing.output = Path("out.scr");
  EXPECT_EQ(Convert(missing), 1);
  EXPECT_NE(err.find("none.ans: cannot read"), std::string::npos) << err;
}

}  // namespace
}  // namespace pav
