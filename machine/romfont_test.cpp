// SPDX-License-Identifier: MIT
// The generated ROM fonts: known glyphs of each table, and the 8x8 table as
// the programs reach it through the BIOS ROM at F000:FA6E.
#include "machine/romfont.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"

namespace pav {
namespace {

// Checks the ROM fonts against known glyph rows and against the machine's memory. One test cuts
// single glyphs out of the table for their height; the other compares the start of the 8x8 table
// with what a freshly reset VGA machine reads.
struct GlyphCase {
  int height;
  int code;
  std::vector<uint8_t> rows;
};

std::span<const uint8_t> FontOf(int height) {
  return height == 8 ? RomFont8x8() : height == 14 ? RomFont8x14() : RomFont8x16();
}

TEST(RomFont, TablesHoldTheStandardGlyphs) {
  const GlyphCase cases[] = {
      {8, 'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
      {8, 'H', {0xCC, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0xCC, 0x00}},
      {8, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {8, 1, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},
      {8, 0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {14, 'A', {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00}},
      {16, 'A', {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}},
      {16, 0xDB, std::vector<uint8_t>(16, 0xFF)},
  };
  for (const GlyphCase& c : cases) {
    std::span<const uint8_t> font = FontOf(c.height);
    // An assertion, since the slice below would run past the end of a shorter table.
    ASSERT_EQ(font.size(), size_t(256 * c.height));
    // For 'A' (65) at height 14 these are bytes 910 to 923.
    std::vector<uint8_t> glyph(font.begin() + c.code * c.height,
                               font.begin() + (c.code + 1) * c.height);
    EXPECT_EQ(glyph, c.rows) << "8x" << c.height << " code " << c.code;
  }
}

TEST(RomFont, BiosTableAtF000FA6EHoldsTheFirst128Glyphs) {
  Machine m;
  ResetMachine(m, AdapterKind::Vga);
  for (int i = 0; i < 128 * 8; ++i) {
    // The last offset is 0xFA6E + 1023 = 0xFE6D, so the 16-bit cast does not wrap.
    ASSERT_EQ(ReadMemory(m, 0xF000, uint16_t(0xFA6E + i)), RomFont8x8()[i]) << i;
  }
}

}  // namespace
}  // namespace pav
