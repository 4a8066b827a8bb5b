// SPDX-License-Identifier: MIT
// Model cells to screen file cells: the colours the terminal frontend
// writes come back exactly at every depth, other colours as the nearest,
// bold, blink and reverse, characters back to code page 437, and the
// file's geometry for terminals of other sizes.
#include "capture/grab.h"

#include <gtest/gtest.h>

#include "capture/guard.h"
#include "frontends/terminal/encoder.h"

namespace pav {
namespace {

// Feeds the bytes straight to a fresh model, without GuardOutput, so no colour, attribute or
// cursor position carries over from one case to the next. Only the top left cell is read back, so
// a case has to leave its character there.
uint16_t CellAfter(const std::string& bytes) {
  auto m = MakeScreenModel(25, 80);
  FeedModel(*m, bytes.data(), bytes.size());
  return PcCellOf(ModelCell(*m, 0, 0));
}

struct CellCase {
  const char* name;
  // Turned into a std::string on the call to CellAfter, so a NUL byte would cut the case short.
  const char* bytes;
  // Attribute in the high byte, character in the low one: 0x1E41 is 41h ('A') in colour 14 on
  // colour 1.
  uint16_t cell;
};

TEST(GrabTest, CellsTakeCharacterColoursAndAttributes) {
  // The order of steps in PcCellOf shows in "reverse and bold": 7 on 0 is swapped to 0 on 7 first,
  // then bold sets bit 3 of the new foreground, giving 8 on 7, or 78h. Bold before the swap would
  // have been lost in the three background bits.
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
  // The left half has a width above 1 and becomes '?' (3Fh); the right half holds kWideRightHalf
  // and becomes a blank, so the columns after it keep their place.
  EXPECT_EQ(PcCellOf(ModelCell(*m, 0, 0)), 0x073F);
  EXPECT_EQ(PcCellOf(ModelCell(*m, 0, 1)), 0x0720);
}

TEST(GrabTest, EveryColourTheTerminalFrontendWritesComesBackExactly) {
  for (ColorDepth depth : {ColorDepth::TrueColor, ColorDepth::Cube256, ColorDepth::Ansi16}) {
    for (int fg = 0; fg < 16; ++fg) {
      // Backgrounds stop at 7 because the attribute has three bits for them; bit 7 is blink.
      for (int bg = 0; bg < 8; ++bg) {
        std::string sgr = "\x1b[" + ColorParams(fg, false, depth) + ";" + ColorParams(bg, true, depth) + "mX";
        // For foreground 14 on background 1 this is 1Eh in the high byte and 58h in the low:
        // 0x1E58.
        EXPECT_EQ(CellAfter(sgr), uint16_t(((bg << 4 | fg) << 8) | 'X'))
            << "depth " << int(depth) << " fg " << fg << " bg " << bg;
      }
    }
  }
}

struct SizeCase {
  int rows, cols;
  // Differs from rows only above kGrabMostRows: 409 rows take 65440 bytes, while 410 would take
  // 65600, more than a 16-bit length can hold.
  int fileRows;
};

TEST(GrabTest, FileHoldsEightyColumnsOfEveryRow) {
  const SizeCase cases[] = {{25, 80, 25}, {43, 80, 43}, {30, 40, 30}, {25, 132, 25}, {500, 80, 409}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    auto m = MakeScreenModel(c.rows, c.cols);
    // Moves the cursor to the terminal's last row and column and writes Z there, so one cell shows
    // where that corner ends up in the grab.
    std::string text = "\x1b[" + std::to_string(c.rows) + ";" + std::to_string(c.cols) + "HZ";
    FeedModel(*m, text.data(), text.size());
    GrabbedScreen g = GrabModel(*m);
    // Fatal on a mismatch, since the indexes below rely on this number of rows.
    ASSERT_EQ(g.rows, c.fileRows);
    std::vector<uint8_t> file = GrabbedFileBytes(g);
    // Seven header bytes come before the cells: 25 rows give 7 + 4000 = 4007. The segment and the
    // length are read low byte first.
    ASSERT_EQ(file.size(), size_t(7 + 160 * c.fileRows));
    EXPECT_EQ(file[0], 0xFD);
    EXPECT_EQ(file[1] | file[2] << 8, 0xB800);
    EXPECT_EQ(file[5] | file[6] << 8, 160 * c.fileRows);
    if (c.cols < 80) {
      // Rows stay 80 cells apart however narrow the terminal is: at 30x40 the Z is at 29 * 80 + 39
      // = 2359, and the padding runs on to 2399.
      EXPECT_EQ(g.cells[size_t(c.cols - 1)], 0x0720);
      EXPECT_EQ(g.cells[size_t((c.rows - 1) * 80 + c.cols - 1)], 0x075A);
      EXPECT_EQ(g.cells[size_t((c.rows - 1) * 80 + 79)], 0x0720);  // padding
    } else if (c.rows == c.fileRows) {
      // At 132 columns the Z lies beyond the 80 that are kept, so the last cell is blank. The
      // 500-row case does not get here, as its Z is on a dropped row.
      EXPECT_EQ(g.cells[size_t(c.rows * 80 - 1)], c.cols == 80 ? 0x075A : 0x0720);
    }
  }
}

struct TodayCase {
  const char* what;
  OuterTerminal outer;
  std::string bytes;
  std::vector<uint16_t> cells;  // row 1 from column 1
};

// What programs of today write, through the guard into the model: the
// saved cells are the nearest the PC has, and what the outer terminal
// shows.
TEST(GrabTest, CapturesOfTodaysPrograms) {
  constexpr OuterTerminal kX = OuterTerminal::Xterm, kTmux = OuterTerminal::Tmux;
  // Hidden text depends on the guard adding font 18 after the SGR; PcCellOf then copies the
  // background after any swap, so 4 on 1 gives 11h, and reversed 44h. For tmux the guard turns
  // mode 3 into a cursor home and a clear, so C lands in the first cell.
  const TodayCase cases[] = {
      {"rounded corners", kX, "\xe2\x95\xad\xe2\x95\xae\xe2\x95\xb0\xe2\x95\xaf", {0x07DA, 0x07BF, 0x07C0, 0x07D9}},
      {"heavy lines", kX, "\xe2\x94\x8f\xe2\x94\x81\xe2\x94\xab\xe2\x94\x83", {0x07DA, 0x07C4, 0x07B4, 0x07B3}},
      {"light and heavy mixed", kX, "\xe2\x94\x9d\xe2\x95\x8b", {0x07C3, 0x07C5}},
      {"dashed lines", kX, "\xe2\x94\x84\xe2\x94\x86\xe2\x95\x8c\xe2\x94\x8b", {0x07C4, 0x07B3, 0x07C4, 0x07B3}},
      {"half lines", kX, "\xe2\x95\xb4\xe2\x95\xb7\xe2\x95\xbe", {0x07C4, 0x07B3, 0x07C4}},
      {"double lines stay", kX, "\xe2\x95\x94\xe2\x95\xaa", {0x07C9, 0x07D8}},
      {"diagonals", kX, "\xe2\x95\xb1\xe2\x95\xb3", {0x072F, 0x0758}},
      {"blocks", kX, "\xe2\x96\x81\xe2\x96\x83\xe2\x96\x86\xe2\x96\x8e\xe2\x96\x9a\xe2\x96\x9f",
       {0x075F, 0x07DC, 0x07DB, 0x07DD, 0x07B1, 0x07DB}},
      {"DEC line drawing", kX, "\x1b(0lqkxyz`\x1b(Bq", {0x07DA, 0x07C4, 0x07BF, 0x07B3, 0x07F3, 0x07F2, 0x0704, 0x0771}},
      {"a letter and its accent", kX, "e\xcc\x81" "A\xcc\x8a" "n\xcc\x83", {0x0782, 0x078F, 0x07A4}},
      {"an accent the PC has not got on that letter", kX, "o\xcc\x83x", {0x076F, 0x0778}},
      {"hidden", kX, "\x1b[8;31;44mX\x1b[28mY", {0x1158, 0x1459}},
      {"hidden and reversed", kX, "\x1b[8;7;31;44mX", {0x4458}},
      {"hidden ends with SGR 0", kX, "\x1b[8mX\x1b[mY", {0x0058, 0x0759}},
      {"colour 8 hides nothing", kX, "\x1b[38;5;8mX", {0x0858}},
      {"reverse screen in xterm", kX, "\x1b[31;44mA\x1b[?5h", {0x4141}},
      {"no reverse screen in tmux", kTmux, "\x1b[31;44mA\x1b[?5h", {0x1441}},
      {"the column switch in xterm", kX, "AB\x1b[?3hC", {0x0741, 0x0742, 0x0743}},
      {"clears in tmux", kTmux, "AB\x1b[?3hC", {0x0743, 0x0720, 0x0720}},
  };
  for (const TodayCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = MakeScreenModel(25, 80);
    // A new guard for each case, because its modes and half-read sequences last from one
    // GuardOutput call to the next. The outer terminal is set before any output is read.
    OutputGuard g;
    g.outer = c.outer;
    std::string fed;
    GuardOutput(g, c.bytes, fed);
    FeedModel(*m, fed.data(), fed.size());
    GrabbedScreen s = GrabModel(*m);
    // Compares just the listed cells; what follows them in the row is not checked.
    for (size_t i = 0; i < c.cells.size(); ++i) {
      EXPECT_EQ(s.cells[i], c.cells[i]) << "column " << i + 1;
    }
  }
}

}  // namespace
}  // namespace pav
