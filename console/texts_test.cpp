// SPDX-License-Identifier: MIT
// Texts, text arrays and the two buffer layouts: the small queries, the
// rotations that move texts without copying them, and the copies between
// texts and buffers with the 16-bit arithmetic the callers see.
#include "console/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pav {
namespace {

// Each test builds its own small texts or byte buffers, calls one group of functions and compares
// the results with literals, so the tests share no state. Within a test, later checks work on what
// earlier calls left behind, so their order matters. Much of the weight lies on the edges: counts
// beyond the array, rows beyond the buffer, empty texts and 16-bit wraparound.
TEST(DeskTexts, SmallTextQueries) {
  EXPECT_EQ(TextLength("abc"), 3);
  EXPECT_EQ(FirstCharCode(""), -1);
  EXPECT_EQ(FirstCharCode(" x"), 32);
  EXPECT_EQ(FirstCharCode("\xE9"), 0xE9);
  EXPECT_EQ(LeadingBlankCount("   "), 3);
  EXPECT_EQ(LeadingBlankCount(std::string(" \0 x", 4)), 3);
  EXPECT_EQ(IsBlankText("   "), -1);
  EXPECT_EQ(IsBlankText(""), -1);
  EXPECT_EQ(IsBlankText(std::string(" \0", 2)), -1);
  EXPECT_EQ(IsBlankText(" a "), 0);
}

TEST(DeskTexts, LastNonEmptyAndRotations) {
  std::vector<std::string> t = {"unused", "", "", ""};
  EXPECT_EQ(LastNonEmpty(t, 3), 0);
  t[1] = "x";
  EXPECT_EQ(LastNonEmpty(t, 3), 1);
  EXPECT_EQ(LastNonEmpty(t, 99), 1) << "never past the array";
  t[0] = "";
  EXPECT_EQ(LastNonEmpty(t, 0), 0) << "entry 0 is not looked at";

  std::vector<std::string> abc = {"A", "B", "C"};
  const char* a = abc[0].data();
  // A hundred characters do not fit inside a string object in the common libraries, so swapping
  // hands over the heap pointer and data() keeps its address. A short text would not show this.
  std::string longText(100, 'L');
  abc[1] = longText;
  const char* l = abc[1].data();
  RotateTextsUp(abc, 0, 2);
  EXPECT_EQ(abc, (std::vector<std::string>{longText, "C", "A"}));
  EXPECT_EQ(abc[0].data(), l) << "the text itself moved, not a copy";
  RotateTextsUp(abc, 0, 0);
  // Going up, a count that is too large still rotates what fits: entries 1 and 2 swap, then the
  // pair 2 and 3 fails the bound. Entry 0 lies below e and must stay.
  RotateTextsUp(abc, 1, 5);
  EXPECT_EQ(abc[0], longText);
  (void)a;

  std::vector<std::string> down = {"A", "B", "C"};
  std::string v = "V";
  RotateTextsDown(down, 0, v, 2);
  EXPECT_EQ(down, (std::vector<std::string>{"V", "A", "B"}));
  EXPECT_EQ(v, "C");
  RotateTextsDown(down, 0, v, 0);
  EXPECT_EQ(v, "C") << "n = 0 leaves even the variable";
  RotateTextsDown(down, 1, v, 2);
  EXPECT_EQ(v, "C") << "a rotation past the end does nothing";
}

TEST(DeskBuffers, FixedWidthRows) {
  std::vector<std::string> texts = {"abcdef", "x", ""};
  std::vector<uint8_t> buffer(9, '#');
  // Start counts from 1, so 2 skips the "a"; "x" has nothing left there and becomes a row of
  // blanks.
  CopySlicesToBuffer(texts, 3, 2, 3, buffer);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "bcd      ");
  std::vector<uint8_t> small(4, '#');
  CopySlicesToBuffer(texts, 3, 1, 3, small);
  EXPECT_EQ(std::string(small.begin(), small.end()), "abcx");
  std::string row(3, '.');
  GetRecord(row, 1, buffer);
  EXPECT_EQ(row, "bcd");
  std::string empty;
  GetRecord(empty, 1, buffer);
  EXPECT_EQ(empty, "");
  std::string past(3, '.');
  GetRecord(past, 4, buffer);
  EXPECT_EQ(past, "...") << "a row past the buffer gives nothing";
}

TEST(DeskBuffers, LineBuffers) {
  std::vector<std::string> texts = {"ab", "cde", ""};
  std::vector<uint8_t> buffer(11, 0);
  EXPECT_EQ(WriteLinesToBuffer(texts, buffer, 3), 11);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "ab\r\ncde\r\n\r\n");
  EXPECT_EQ(LinesBufferSize(texts, 3), 11);
  struct {
    int k, length;
  } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 0}, {4, 0}, {9, 0}};
  for (auto& c : cases) EXPECT_EQ(BufferLineLength(buffer, 11, c.k), c.length) << c.k;
  std::vector<uint8_t> unended = {'a', 13, 10, 'x', 'y', 'z'};
  EXPECT_EQ(BufferLineLength(unended, 6, 2), 3) << "a last line without CR runs to the end";
  std::string line(3, '.');
  GetBufferLine(line, buffer, 2);
  EXPECT_EQ(line, "cde");
  // The target's length bounds the copy, not the CR. A text longer than its line would also take
  // in the CR LF and what follows, so callers size it first.
  std::string shortLine(1, '.');
  GetBufferLine(shortLine, buffer, 2);
  EXPECT_EQ(shortLine, "c");
  std::string untouched(2, '.');
  GetBufferLine(untouched, buffer, 0);
  EXPECT_EQ(untouched, "..");
}

TEST(DeskBuffers, LinesBufferSizeSumsInSixteenBits) {
  std::vector<std::string> texts(2, std::string(32767, 'x'));
  EXPECT_EQ(LinesBufferSize(texts, 2), 2) << "65538 wraps to 2";
  EXPECT_EQ(LinesBufferSize(texts, 1), 32769);
}

}  // namespace
}  // namespace pav
