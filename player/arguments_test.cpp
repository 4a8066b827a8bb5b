// SPDX-License-Identifier: MIT
// The argument forms: the one numeric rule and the column forms built on it.
#include <gtest/gtest.h>

#include "player/commands.h"

namespace pav {
namespace {

// Runs literal texts and whole script lines through the numeric rule, the column forms, the comma
// list and the quoted text, and compares each result with a fixed value. The larger sets are
// tables walked by a loop that prints the failing row's text, so a new case is one more row.
struct NumberCase {
  const char* text;
  int16_t value;
};

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. "1E+" gets a 0 added and reads
// as 1E+0; "1E400" overflows to infinity and is then cut to 32767.
TEST(PlayerNumbers, NumericValueFollowsTheOneRule) {
  const NumberCase cases[] = {
      {"12", 12},          {" 1 2", 12},       {"\t-3", -3},        {"+7", 7},
      {"2.5", 2},          {"3.5", 4},         {"-2.5", -2},        {"0.5", 0},
      {"1.5", 2},          {"1E2", 100},       {"1e2", 100},        {"2D1", 20},
      {"1E", 1},           {"1E+", 1},         {"1.2.3", 1},        {"12ABC", 12},
      {"ABC", 0},          {"", 0},            {"-", 0},            {".", 0},
      {"E5", 0},           {"99999", 32767},   {"-99999", -32768},  {"32767.5", 32767},
      {"1E400", 32767},    {"-1E400", -32768}, {"5,10", 5},         {"- 4 2", -42},
      {"1-2", 1},          {"3\n4", 34},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(PlayerNumbers, NumericRealKeepsTheFraction) {
  EXPECT_DOUBLE_EQ(NumericReal("2.6"), 2.6);
  EXPECT_DOUBLE_EQ(NumericReal(" - 1.5"), -1.5);
  EXPECT_DOUBLE_EQ(NumericReal("x"), 0);
}

TEST(PlayerNumbers, ColumnForms) {
  EXPECT_EQ(ValueFromColumn("SOUND 2", 6), 2);
  // Column 6 is the digit here and the blank in the line above; blanks are skipped, so both give
  // 2.
  EXPECT_EQ(ValueFromColumn("SOUND2", 6), 2);
  EXPECT_EQ(ValueFromColumn("BORDER 219", 8), 219);
  EXPECT_EQ(ValueFromColumn("CLR", 5), 0);
  EXPECT_EQ(ValueOfColumns("DELAY 5", 7), 5);
  // Columns 7 and 8 hold "10"; the last 0 is never read.
  EXPECT_EQ(ValueOfColumns("DELAY 100", 7), 10);
  EXPECT_EQ(ValueOfColumns("DELAY 05", 7), 5);
  EXPECT_EQ(ValueOfColumns("DELAY", 7), 0);
}

struct CommaCase {
  const char* line;
  int count;
  std::vector<int16_t> values;
};

TEST(PlayerNumbers, CommaListTakesTwoColumnsBeforeTheFirstComma) {
  const CommaCase cases[] = {
      {"AT 5,10", 2, {5, 10}},
      {"AT 05,10", 2, {5, 10}},
      {"AT 12,35", 2, {12, 35}},
      {"AT 123,4", 2, {23, 4}},  // only the two columns before the comma count
      {"ATX 5,10", 2, {5, 10}},
      {"AT 5,10,3", 2, {5, 10}},
      {"PAINT 1,1,25,80", 4, {1, 1, 25, 80}},
      {"BOX 5,10,10,40,2", 5, {5, 10, 10, 40, 2}},
      {"BOX 5, 10 , 10,40 ,2", 5, {5, 10, 10, 40, 2}},
      {"BOX 5,10,10", 5, {5, 10, 10, 0, 0}},  // missing numbers are 0
      {"AT 5", 2, {0, 0}},
      {",7", 2, {0, 7}},
      {"5,7", 2, {5, 7}},
  };
  for (const CommaCase& c : cases) {
    // CommaList writes exactly count values through the pointer, so the buffer must have that
    // length.
    std::vector<int16_t> got(size_t(c.count));
    CommaList(c.line, got.data(), c.count);
    EXPECT_EQ(got, c.values) << c.line;
  }
}

TEST(PlayerNumbers, QuotedTextDropsTheLastCharacter) {
  EXPECT_EQ(QuotedText("PRINT \"Hi there\"", 8), "Hi there");
  EXPECT_EQ(QuotedText("PRINT \"\"", 8), "");
  EXPECT_EQ(QuotedText("PRINT", 8), "");
  EXPECT_EQ(QuotedText("PRINT \"", 8), "");
  // The line has 12 characters, so 12 - 8 = 4 are taken from column 8.
  EXPECT_EQ(QuotedText("PRINTXHelloX", 8), "ello");  // the quotes are not tested
  EXPECT_EQ(QuotedText("TYPE \"AB\"", 7), "AB");
}

}  // namespace
}  // namespace pav
