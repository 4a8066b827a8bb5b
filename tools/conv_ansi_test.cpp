// SPDX-License-Identifier: MIT
// The ANSI reader, case by case: each text is read onto an 80-column
// canvas and a few cells are checked.
#include "tools/conv_ansi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pav {
namespace {

// Each test hands a short byte string to Read, which runs the reader on a fresh canvas, then looks
// at single cells through At and at the report. One test walks the kCases table; the tests after
// it take what the table has no field for: characters without a code page 437 form, bad UTF-8, too
// many rows and sequences cut off. A cell holds the character in its low byte and the attribute in
// its high byte, background nibble before foreground.
struct CellWant {
  int row, col;  // from 0
  uint16_t cell;
};

// Only the cells listed in want are compared, so a case asserts nothing about the rest of the
// canvas. A text given as a plain literal ends at its first NUL.
struct AnsiCase {
  const char* name;
  std::string text;
  TextEncoding encoding;
  std::vector<CellWant> want;
  int rows = -1;  // canvas rows expected, -1 not checked
};

// The width must be set before the call, since the reader wraps and places cells by it.
Canvas Read(const std::string& text, TextEncoding enc, AnsiReport* report = nullptr) {
  Canvas c;
  c.width = 80;
  std::vector<uint8_t> bytes(text.begin(), text.end());
  AnsiReport r = ReadAnsi(bytes, enc, c);
  if (report) *report = r;
  return c;
}

// A cell past the end of the stored ones counts as blank, so a case can ask about places the text
// never reached. The column is not checked against the width: row 0, column 80 is index 80, the
// first cell of row 1.
uint16_t At(const Canvas& c, int row, int col) {
  size_t i = size_t(row) * size_t(c.width) + size_t(col);
  return i < c.cells.size() ? c.cells[i] : kBlankCell;
}

const TextEncoding kCp = TextEncoding::Cp437, kU8 = TextEncoding::Utf8;

// ANSI and the VGA number red and blue the opposite way round, so 33;41 (3 on 1) becomes attribute
// 46, and 1;34 becomes 09: blue is 1, and bold adds 8. Texts such as "A\x1a" "B" stay in two
// literals because a hex escape would take the B as one more digit.
const AnsiCase kCases[] = {
    {"plain text is grey on black", "Hi", kCp, {{0, 0, 0x0748}, {0, 1, 0x0769}}, 1},
    {"bold is a bright foreground", "\x1b[1;34mX", kCp, {{0, 0, 0x0958}}},
    {"colours are in ANSI order", "\x1b[33;41mX", kCp, {{0, 0, 0x4658}}},
    {"blink sets bit 7", "\x1b[5;32mX", kCp, {{0, 0, 0x8258}}},
    {"a bright background sets bit 7", "\x1b[102mX", kCp, {{0, 0, 0xA758}}},
    {"reverse swaps the colours", "\x1b[7;31;47mX", kCp, {{0, 0, 0x4758}}},
    {"reset goes back to grey on black", "\x1b[1;33mA\x1b[0mB\x1b[mC", kCp,
     {{0, 0, 0x0E41}, {0, 1, 0x0742}, {0, 2, 0x0743}}},
    {"256 colours take the nearest VGA colour", "\x1b[38;5;196mX\x1b[38;5;12mY", kCp,
     {{0, 0, 0x0458}, {0, 1, 0x0959}}},
    {"24-bit colours take the nearest VGA colour", "\x1b[38;2;170;85;0;48;2;0;0;170mX", kCp,
     {{0, 0, 0x1658}}},
    {"absolute position", "\x1b[3;5HX\x1b[1;1fY", kCp, {{2, 4, 0x0758}, {0, 0, 0x0759}}, 3},
    {"relative moves", "\x1b[2B\x1b[4CX\x1b[1A\x1b[2DY", kCp, {{2, 4, 0x0758}, {1, 3, 0x0759}}},
    {"moves stop at the left and right edges", "\x1b[99CX\x1b[200DY", kCp,
     {{0, 79, 0x0758}, {0, 0, 0x0759}}},
    {"save and restore the cursor", "\x1b[2;3H\x1b[sAB\x1b[uC", kCp, {{1, 2, 0x0743}, {1, 3, 0x0742}}},
    {"CR LF starts the next line", "A\r\nB\nC", kCp, {{0, 0, 0x0741}, {1, 0, 0x0742}, {2, 0, 0x0743}}},
    {"a tab goes to the next multiple of 8", "A\tB", kCp, {{0, 8, 0x0742}}},
    {"a full line wraps only when more text comes",
     std::string(80, 'x') + "\r\nB" , kCp, {{0, 79, 0x0778}, {1, 0, 0x0742}}, 2},
    {"writing past the last column wraps", std::string(80, 'x') + "B", kCp, {{1, 0, 0x0742}}, 2},
    {"SUB ends ANSI art", "A\x1a" "B", kCp, {{0, 0, 0x0741}, {0, 1, kBlankCell}}, 1},
    {"code page 437 controls are pictures", "\x01\x03", kCp, {{0, 0, 0x0701}, {0, 1, 0x0703}}},
    {"erase line with the pen's background", "ABC\x1b[1G\x1b[44m\x1b[K", kCp,
     {{0, 0, 0x1720}, {0, 79, 0x1720}}},
    {"erase display clears and goes home", "ABC\r\nDEF\x1b[2JX", kCp,
     {{0, 0, 0x0758}, {1, 0, 0x0720}, {0, 1, 0x0720}}},
    {"erase display paints the whole screen in the pen's background", "\x1b[44m\x1b[2JX", kCp,
     {{0, 0, 0x1758}, {24, 79, 0x1720}}},
    {"erase below reaches the screen's last row", "A\r\n\x1b[41m\x1b[J", kCp,
     {{0, 0, 0x0741}, {1, 0, 0x4720}, {24, 79, 0x4720}}},
    {"private modes are skipped", "\x1b[?25l\x1b[?7hX", kCp, {{0, 0, 0x0758}}},
    {"UTF-8 box drawing becomes code page 437", "\xe2\x95\x94\xe2\x95\x90\xe2\x96\x88", kU8,
     {{0, 0, 0x07C9}, {0, 1, 0x07CD}, {0, 2, 0x07DB}}},
    {"UTF-8 accented letters", "\xc3\xa9\xc3\x84", kU8, {{0, 0, 0x0782}, {0, 1, 0x078E}}},
    {"UTF-8 text skips a byte order mark", "\xef\xbb\xbfZ", kU8, {{0, 0, 0x075A}}},
    {"UTF-8 controls draw nothing", "A\x01" "B", kU8, {{0, 0, 0x0741}, {0, 1, 0x0742}}},
    {"an operating system command is skipped", "\x1b]0;title\x07X", kU8, {{0, 0, 0x0758}}},
};

// The checks are EXPECTs carrying the case's name, so one failing case does not stop those after
// it.
TEST(AnsiReader, DrawsEachCaseOntoTheCanvas) {
  for (const AnsiCase& c : kCases) {
    AnsiReport report;
    Canvas canvas = Read(c.text, c.encoding, &report);
    EXPECT_EQ(report.error, "") << c.name;
    for (const CellWant& w : c.want) {
      EXPECT_EQ(At(canvas, w.row, w.col), w.cell) << c.name << " at " << w.row << "," << w.col;
    }
    if (c.rows >= 0) {
      EXPECT_EQ(CanvasRows(canvas), c.rows) << c.name;
    }
  }
}

// The sign takes three bytes and the emoji four, yet each gives one '?' and one count; the '!' in
// column 2 shows that a character takes one cell, not one for each byte.
TEST(AnsiReader, UnmappedCharactersBecomeQuestionMarksAndAreCounted) {
  AnsiReport report;
  Canvas c = Read("\xe2\x82\xac\xf0\x9f\x98\x80!", kU8, &report);  // euro sign, emoji
  EXPECT_EQ(report.unmapped, 2);
  EXPECT_EQ(At(c, 0, 0), 0x073F);
  EXPECT_EQ(At(c, 0, 1), 0x073F);
  EXPECT_EQ(At(c, 0, 2), 0x0721);
}

// The two letters in front put the fault at byte 2, counting from 0. The report names the start of
// the bad sequence: a byte that can't occur, a lead byte with nothing after it, an overlong NUL
// and a surrogate half.
TEST(AnsiReader, MalformedUtf8IsAnErrorNamingTheByte) {
  const char* bad[] = {"ab\xff", "ab\xc3", "ab\xc0\x80", "ab\xed\xa0\x80"};
  for (const char* text : bad) {
    AnsiReport report;
    Read(text, kU8, &report);
    EXPECT_EQ(report.error, "invalid UTF-8 at byte 2") << text;
  }
}

// The first jump goes by absolute position, the second by a relative move, so neither way down may
// grow the canvas past the limit.
TEST(AnsiReader, ArtTallerThanTheLimitIsAnErrorNotAnEndlessCanvas) {
  AnsiReport report;
  Canvas c = Read("\x1b[99999;1HX\x1b[99999BY", kCp, &report);
  EXPECT_NE(report.error, "");
  EXPECT_LE(CanvasRows(c), kMaxCanvasRows);
}

// The texts stop after the escape, the bracket, a separator, inside a 256-colour code and inside
// an unterminated command. What was drawn before must stay, without an error.
TEST(AnsiReader, TruncatedSequencesAtTheEndAreHarmless) {
  const char* texts[] = {"A\x1b", "A\x1b[", "A\x1b[12;", "A\x1b[38;5", "A\x1b]0;x"};
  for (const char* text : texts) {
    AnsiReport report;
    Canvas c = Read(text, kCp, &report);
    EXPECT_EQ(report.error, "") << text;
    EXPECT_EQ(At(c, 0, 0), 0x0741) << text;
  }
}

}  // namespace
}  // namespace pav
