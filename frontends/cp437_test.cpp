// SPDX-License-Identifier: MIT
// The code page 437 table: pictures of the control codes, letters, box
// drawing, blanks, and the way back from Unicode.
#include "frontends/cp437.h"

#include <gtest/gtest.h>

namespace pav {
namespace {

// The samples sit on both sides of the range edges, 1Fh/20h, 7Eh/7Fh/80h and FEh/FFh, where a
// table shifted by one entry would show.
TEST(Cp437, Table) {
  const struct {
    uint8_t ch;
    char32_t u;
  } cases[] = {
      {0x00, U' '},     {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
      {0x10, U'\u25BA'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},     {0x41, U'A'},
      {0x7E, U'~'},     {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x82, U'\u00E9'}, {0x9E, U'\u20A7'},
      {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'},
      {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'},
      {0xFF, U' '},
  };
  // The cast makes a failure print the byte as a number, not as a raw character.
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.ch), c.u) << int(c.ch);
}

TEST(Cp437, Utf8FormsAndWayBack) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    std::string expected;
    AppendUtf8(expected, Cp437ToUnicode(uint8_t(b)));
    EXPECT_EQ(Cp437Utf8(uint8_t(b)), expected) << b;
    if (b == 0x00 || b == 0xFF) continue;  // blanks come back as 20h
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(uint8_t(b)), back)) << b;
    EXPECT_EQ(back, b);
  }
  // A literal catches an encoding error the loop's two sides could share: U+2500 gives E2 94 80.
  EXPECT_EQ(Cp437Utf8(0xC4), "\xE2\x94\x80");
  uint8_t out = 0;
  EXPECT_TRUE(UnicodeToCp437(U'\u00A0', out));
  EXPECT_EQ(out, 0xFF);
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC', out));
  EXPECT_FALSE(UnicodeToCp437(U'\U0001F600', out));
  std::string four;
  // No table entry needs four bytes, so only this reaches code points above U+FFFF.
  AppendUtf8(four, U'\U0001F600');
  EXPECT_EQ(four, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace pav
