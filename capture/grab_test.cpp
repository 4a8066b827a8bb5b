// SPDX-License-Identifier: MIT
// Model cells to screen file cells: the colours the terminal frontend
// writes come back exactly at every depth, other colours as the nearest,
// bold, blink and reverse, characters back to code page 437, and the
// file's geometry for terminals of other sizes.
#include "capture/grab.h"

#include <gtest/gtest.h>

#include "frontends/terminal/encoder.h"

namespace pav {
namespace {

uint16_t CellAfter(const std::string& bytes) {
  auto m = MakeScreenModel(25, 80);
  FeedModel(*m, bytes.data(), bytes.size());
  return PcCellOf(ModelCell(*m, 0, 0));
}

struct CellCase {
  const char* name;
  const char* bytes;
  uint16_t cell;
};

TEST(GrabTest, CellsTakeCharacterColoursAndAttributes) {
  const CellCase cases[] = {
      {"default colours", "A", 0x0741},
      {"true colour", "\x1b[38;2;255;255;85;48;2;0;0;170mA", 0x1E41},
      {"256 colours", "\x1b[38;5;227;48;5;19mA", 0x1E41},
      {"ANSI colours", "\x1b[93;44mA", 0x1E41},
      {"nearest of another red", "\x1b[38;2;250;10;10mA", 0x0441},
      {"nearest of a cube entry", "\x1b[38;5;22mA", 0x0241},
      {"bold brightens", "\x1b[1;34mA", 0x0941},
      {"blink is bit 7", "\x1b[5;31mA", 0x8441},
      {"reverse swaps", "\x1b[7;33;44mA", 0x6141},
      {"reverse and bold", "\x1b[1;7;37;40mA", 0x7841},
      {"bright background loses intensity", "\x1b[30;107mA", 0x7041},
      {"code page 437 letter", "\xc3\xa9", 0x0782},
      {"block", "\xe2\x96\x88", 0x07DB},
      {"picture of a control code", "\xe2\x98\xba", 0x0701},
      {"no such character", "\xe2\x82\xac", 0x073F},
      {"erased cell", "\x1b[44m\x1b[2J", 0x1720},
  };
  for (const CellCase& c : cases) {
    EXPECT_EQ(CellAfter(c.bytes), c.cell) << c.name;
  }
}

TEST(GrabTest, WideCharacterIsAQuestionMarkAndABlank) {
  auto m = MakeScreenModel(25, 80);
  std::string text = "\xe4\xb8\xad";  // a wide letter
  FeedModel(*m, text.data(), text.size());
  EXPECT_EQ(PcCellOf(ModelCell(*m, 0, 0)), 0x073F);
  EXPECT_EQ(PcCellOf(ModelCell(*m, 0, 1)), 0x0720);
}

TEST(GrabTest, EveryColourTheTerminalFrontendWritesComesBackExactly) {
  for (ColorDepth depth : {ColorDepth::TrueColor, ColorDepth::Cube256, ColorDepth::Ansi16}) {
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        std::string sgr = "\x1b[" + ColorParams(fg, false, depth) + ";" + ColorParams(bg, true, depth) + "mX";
        EXPECT_EQ(CellAfter(sgr), uint16_t(((bg << 4 | fg) << 8) | 'X'))
            << "depth " << int(depth) << " fg " << fg << " bg " << bg;
      }
    }
  }
}

struct SizeCase {
  int rows, cols;
  int fileRows;
};

TEST(GrabTest, FileHoldsEightyColumnsOfEveryRow) {
  const SizeCase cases[] = {{25, 80, 25}, {43, 80, 43}, {30, 40, 30}, {25, 132, 25}, {500, 80, 409}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    auto m = MakeScreenModel(c.rows, c.cols);
    std::string text = "\x1b[" + std::to_string(c.rows) + ";" + std::to_string(c.cols) + "HZ";
    FeedModel(*m, text.data(), text.size());
    GrabbedScreen g = GrabModel(*m);
    ASSERT_EQ(g.rows, c.fileRows);
    std::vector<uint8_t> file = GrabbedFileBytes(g);
    ASSERT_EQ(file.size(), size_t(7 + 160 * c.fileRows));
    EXPECT_EQ(file[0], 0xFD);
    EXPECT_EQ(file[1] | file[2] << 8, 0xB800);
    EXPECT_EQ(file[5] | file[6] << 8, 160 * c.fileRows);
    if (c.cols < 80) {
      EXPECT_EQ(g.cells[size_t(c.cols - 1)], 0x0720);
      EXPECT_EQ(g.cells[size_t((c.rows - 1) * 80 + c.cols - 1)], 0x075A);
      EXPECT_EQ(g.cells[size_t((c.rows - 1) * 80 + 79)], 0x0720);  // padding
    } else if (c.rows == c.fileRows) {
      EXPECT_EQ(g.cells[size_t(c.rows * 80 - 1)], c.cols == 80 ? 0x075A : 0x0720);
    }
  }
}

}  // namespace
}  // namespace pav
