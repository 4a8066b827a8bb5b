// SPDX-License-Identifier: MIT
// The writers back to the art tools (ANSI art, binary text, XBin): random
// screens go there and back unchanged, and the ANSI art is small.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/screen_files_testing.h"
#include "tools/conv_bin.h"
#include "tools/conv_sauce.h"
#include "tools/conv_testing.h"
#include "tools/conv_write.h"

namespace pav {
namespace {

using namespace testing;  // the converter's helpers

bool IsAnsiControl(uint8_t ch) { return ch == '\r' || ch == '\n' || ch == '\t' || ch == 0x1A || ch == 0x1B; }

// Screens of every sort: any cells, runs of equal cells, characters or
// attributes (which XBin packs), blanks inside and at the ends of rows,
// full rows before blank ones.  ANSI art has no form for its control
// characters, so its screens go without them.
Cells RandomScreen(std::mt19937& random, bool forAnsi) {
  Cells s(2000, kBlank);
  std::uniform_int_distribution<int> byte(0, 255), kind(0, 5), length(1, 90);
  for (size_t i = 0; i < s.size();) {
    size_t n = std::min(s.size() - i, size_t(length(random)));
    uint8_t ch = uint8_t(byte(random)), attr = uint8_t(byte(random));
    int k = kind(random);
    for (size_t j = i; j < i + n; ++j) {
      uint8_t c = k == 1 || k == 2 ? ch : uint8_t(byte(random)), a = k == 1 || k == 3 ? attr : uint8_t(byte(random));
      if (forAnsi && IsAnsiControl(c)) c = '.';
      s[j] = k == 4 ? kBlank : uint16_t(c | a << 8);
    }
    i += n;
  }
  return s;
}

TEST_F(Converter, RandomScreensGoThroughTheArtFormatsAndBack) {
  std::mt19937 random(35);
  for (int trial = 0; trial < 40; ++trial) {
    for (const char* kind : {"ans", "bin", "xb"}) {
      Cells screen = RandomScreen(random, kind == std::string("ans"));
      if (trial == 0) screen = BlankScreen();
      ASSERT_TRUE(WriteScreenFile(Path("in.scr"), screen, 0xB800));
      ConvertOptions o;
      o.input = Path("in.scr");
      o.output = Path(std::string("out.") + kind);
      o.ice = trial % 2;
      ASSERT_EQ(Convert(o), 0) << err;
      ConvertOptions back;
      back.ice = o.ice;
      EXPECT_EQ(ToScreen(o.output, back), screen) << kind << " trial " << trial;
    }
  }
}

TEST(AnsiArtWriter, SaysOnlyWhatChanges) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, uint16_t>> cells;  // index, cell
    std::string text;                             // before the SAUCE record
  };
  const Case cases[] = {
      {"a blank screen is nothing", {}, ""},
      {"a grey character needs no colour", {{0, 0x0741}}, "A"},
      {"blanks inside a row are skipped", {{0, 0x0741}, {40, 0x0742}}, "A\x1b[39CB"},
      {"a short gap is written", {{0, 0x0741}, {3, 0x0742}}, "A  B"},
      {"rows below go by line ends", {{160, 0x0741}}, "\r\n\r\nA"},
      {"a colour change says what changed", {{0, 0x1E41}, {1, 0x1C42}, {2, 0x4C43}}, "\x1b[1;33;44mA\x1b[31mB\x1b[41mC\x1b[0m"},
      {"bold off is a reset", {{0, 0x0E41}, {1, 0x0242}}, "\x1b[1;33mA\x1b[0;32mB\x1b[0m"},
      {"blink for bit 7", {{0, 0x8741}}, "\x1b[5mA\x1b[0m"},
  };
  for (const Case& c : cases) {
    Cells screen = BlankScreen();
    for (auto [i, cell] : c.cells) screen[size_t(i)] = cell;
    std::vector<uint8_t> bytes = EncodeAnsiArt(screen, false);
    ASSERT_GE(bytes.size(), size_t(kSauceBytes + 1)) << c.name;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end() - kSauceBytes - 1), c.text) << c.name;
  }
}

TEST(ArtWriters, FlagIceColoursOnlyWhenBrightBackgroundsAreUsed) {
  Cells plain = BlankScreen(), bright = BlankScreen();
  bright[5] = 0xC741;
  for (bool ice : {false, true}) {
    for (const Cells* s : {&plain, &bright}) {
      bool want = ice && s == &bright;
      EXPECT_EQ(SauceIce(ReadSauce(EncodeAnsiArt(*s, ice))), want);
      EXPECT_EQ(SauceIce(ReadSauce(EncodeBin(*s, ice))), want);
      EXPECT_EQ((EncodeXBin(*s, ice)[10] & 8) != 0, want);
    }
  }
}

TEST(XBinWriter, PacksRuns) {
  Cells screen = BlankScreen();
  std::vector<uint8_t> blank = EncodeXBin(screen, false);
  EXPECT_EQ(blank.size(), size_t(11 + 25 * 6)) << "two runs of equal cells a row (64 + 16)";
  EXPECT_LT(EncodeXBin(screen, false).size(), EncodeBin(screen, false).size());
}

}  // namespace
}  // namespace pav
