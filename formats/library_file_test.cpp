// SPDX-License-Identifier: MIT
// The library format: packing windows (runs, escaped 07h characters, runs
// that cross rows and the 256-cell run limit), the file's header and index,
// and damaged files that must be refused rather than read past their end.
#include "formats/library_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace pav {
namespace {

// The low byte steps by 7 modulo 251, so no two neighbouring cells are equal and the packer finds
// no runs to join. The modulus keeps the character below 251, clear of the attribute bits, and the
// high byte is at most C0h, so no cell can equal the EEEEh filler used in the unpacking test.
// Character 07h does turn up: cell 1 is 1007h and must be escaped.
std::vector<uint16_t> PatternScreen() {
  std::vector<uint16_t> s(2000);
  for (int i = 0; i < 2000; ++i) s[size_t(i)] = uint16_t(((i * 7) % 251) | ((i % 13) << 12));
  return s;
}

std::vector<uint16_t> Filled(uint16_t cell) { return std::vector<uint16_t>(2000, cell); }

// Each case goes through PackWindow and back through UnpackCells, and the whole screen is
// compared, not just the window, so a cell written outside the window fails as well as a wrong one
// inside.
TEST(LibraryPacking, WindowsComeBackCellForCell) {
  struct Case {
    const char* what;
    std::vector<uint16_t> screen;
    LibraryWindow window;
  };
  std::vector<uint16_t> sevens = PatternScreen();
  // Every third cell becomes 1F07h. No two of them are adjacent, so each has to be written as an
  // escaped run of one between ordinary cells.
  for (size_t i = 0; i < sevens.size(); i += 3) sevens[i] = 0x1F07;
  std::vector<uint16_t> mixed = Filled(0x0720);
  // Cells 400 to 479 are screen row 6, so the window of rows 3 to 8 starts with 240 equal blanks
  // over three rows, then 80 differing letters, then 160 blanks over two rows.
  for (int c = 0; c < 80; ++c) mixed[size_t(400 + c)] = uint16_t(0x4E00 | ('A' + c % 26));
  const Case cases[] = {
      {"varied cells", PatternScreen(), {1, 1, 25, 80}},
      {"literal 07h characters", sevens, {1, 1, 25, 80}},
      {"one run of 2000 cells", Filled(0x1720), {1, 1, 25, 80}},
      {"runs crossing rows", mixed, {3, 1, 8, 80}},
      {"a window", PatternScreen(), {5, 20, 10, 60}},
      {"one cell", Filled(0x0707), {25, 80, 25, 80}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> packed = PackWindow(c.screen, c.window);
    // The decoder must use up exactly the bytes the packer wrote; a surplus byte at the end would
    // make the two sizes differ.
    EXPECT_EQ(PackedLength(packed), packed.size()) << c.what;
    std::vector<uint16_t> back(2000, 0xEEEE);
    ASSERT_TRUE(UnpackCells(packed, back)) << c.what;
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        size_t i = size_t((r - 1) * 80 + col - 1);
        bool inside = r >= c.window.top && r <= c.window.bottom && col >= c.window.left &&
                      col <= c.window.right;
        ASSERT_EQ(back[i], inside ? c.screen[i] : 0xEEEE) << c.what << " at " << r << "," << col;
      }
    }
  }
}

TEST(LibraryPacking, UsesTheRunEscapeAndEscapesLiteralSevens) {
  std::vector<uint16_t> screen = Filled(0x1F41);
  screen[0] = 0x3007;
  screen[1] = 0x2142;
  // Nine cells of row 1: the literal 07h becomes a run of one (07 00 07 30), the single 2142h
  // stays two bytes, and the seven 1F41h left become 07 06 41 1F, the count byte being the run
  // less one.
  std::vector<uint8_t> packed = PackWindow(screen, {1, 1, 1, 9});
  const std::vector<uint8_t> want = {1, 1, 1, 9, 0x07, 0x00, 0x07, 0x30, 0x42, 0x21,
                                     0x07, 0x06, 0x41, 0x1F};
  EXPECT_EQ(packed, want);
  // A whole blank screen: runs of at most 256 cells.
  std::vector<uint8_t> blank = PackWindow(Filled(0x0720), {1, 1, 25, 80});
  // 2000 cells are seven runs of 256 and one of 208: eight runs of four bytes after the four
  // window bytes, 36 bytes in all.
  EXPECT_EQ(blank.size(), 4u + 8u * 4u);
}

// TITLE has no runs to join, while LOGO is 6 rows of 41 equal cells, 246 in all, and packs into a
// single run: 8 bytes with its window. The tests below count on this order, TITLE as entry 1 and
// LOGO as entry 2.
Library TwoEntries() {
  Library lib;
  lib.entries.push_back({"TITLE", {1, 1, 25, 80}, 25, PackWindow(PatternScreen(), {1, 1, 25, 80})});
  lib.entries.push_back({"LOGO", {5, 20, 10, 60}, 25, PackWindow(Filled(0x1E2A), {5, 20, 10, 60})});
  return lib;
}

TEST(LibraryFile, HeaderIndexAndWindowsAreLaidOutForThePlayer) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodeLibrary(TwoEntries(), bytes, error)) << error;
  // Reads W[w] from the file's bytes: the index starts after the 7-byte header, low byte first.
  auto word = [&](size_t w) { return bytes[7 + 2 * w] | (bytes[8 + 2 * w] << 8); };
  EXPECT_EQ(bytes[0], 0xFD);
  EXPECT_EQ(bytes[1] | (bytes[2] << 8), 0xB800);
  EXPECT_EQ(size_t(bytes[5] | (bytes[6] << 8)), bytes.size() - 7);
  EXPECT_EQ(word(0), 2);
  EXPECT_EQ(word(1), 26);
  // Two entries make the index 7 + 2 * 7 = 21 words, numbered 0 to 20.
  EXPECT_EQ(word(7), 21);         // first window right after the index
  EXPECT_EQ(word(9), 25 << 8);    // rows
  EXPECT_EQ(word(14 + 3), 'L' | ('O' << 8));
  EXPECT_EQ(word(14 + 4), 'G' | ('O' << 8));
  EXPECT_EQ(word(14 + 5), 0);     // zero padding
  EXPECT_EQ(word(21), 1 | (1 << 8));
  EXPECT_EQ(word(22), 25 | (80 << 8));
  // Word 14 is W[7 * 2], the second entry's pointer. It is followed rather than compared with a
  // fixed number, since where LOGO starts depends on how long TITLE packs.
  size_t logo = size_t(word(14));
  EXPECT_EQ(word(logo), 5 | (20 << 8));
  EXPECT_EQ(word(logo + 1), 10 | (60 << 8));

  Library back;
  ASSERT_TRUE(DecodeLibrary(bytes, back, error)) << error;
  ASSERT_EQ(back.entries.size(), 2u);
  Library want = TwoEntries();
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back.entries[i].name, want.entries[i].name);
    EXPECT_EQ(back.entries[i].packed, want.entries[i].packed);
    EXPECT_EQ(back.entries[i].rows, 25);
    EXPECT_EQ(back.entries[i].window.right, want.entries[i].window.right);
  }
}

TEST(LibraryFile, RefusesALibraryLargerThanThePlayerReads) {
  Library lib;
  std::vector<uint16_t> worst = Filled(0x0707);
  // 0707h and 0807h alternate, so each cell costs four bytes and a full screen packs to 8004. Nine
  // entries need 72036 bytes for windows alone, over 65535; eight need 64032 plus an index of 63
  // words, 64158 in all, which fits.
  for (size_t i = 1; i < worst.size(); i += 2) worst[i] = 0x0807;  // no runs, all escaped
  for (int i = 0; i < 9; ++i) {
    lib.entries.push_back({"S" + std::to_string(i), {1, 1, 25, 80}, 25, PackWindow(worst, {1, 1, 25, 80})});
  }
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(EncodeLibrary(lib, bytes, error));
  EXPECT_NE(error.find("too large"), std::string::npos);
  lib.entries.pop_back();
  EXPECT_TRUE(EncodeLibrary(lib, bytes, error)) << error;
}

TEST(LibraryFile, DamagedFilesAreRefused) {
  std::vector<uint8_t> good;
  std::string error;
  ASSERT_TRUE(EncodeLibrary(TwoEntries(), good, error));
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Takes the same word numbers as the index W. In this library word 14 is the second entry's
  // pointer, word 21 the first window's top and left, and word 22 its bottom and right.
  auto setWord = [](std::vector<uint8_t>& b, size_t w, uint16_t v) {
    b[7 + 2 * w] = uint8_t(v & 0xFF);
    b[8 + 2 * w] = uint8_t(v >> 8);
  };
  const Case cases[] = {
      {"too short", [](auto& b) { b.resize(9); }},
      {"no FDh", [](auto& b) { b[0] = 0; }},
      {"no signature", [&](auto& b) { setWord(b, 1, 27); }},
      {"entry count past the end", [&](auto& b) { setWord(b, 0, 60000); }},
      {"pointer past the end", [&](auto& b) { setWord(b, 14, 50000); }},
      {"inverted window", [&](auto& b) { setWord(b, 21, 30 | (1 << 8)); }},
      {"window below row 25", [&](auto& b) { setWord(b, 22, 26 | (80 << 8)); }},
      {"window past column 80", [&](auto& b) { setWord(b, 22, 25 | (81 << 8)); }},
      {"cells cut short", [](auto& b) { b.resize(b.size() - 3); }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so a refusal comes from that one change and not from an
    // earlier one.
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    Library lib;
    EXPECT_FALSE(DecodeLibrary(bad, lib, error)) << c.what;
  }
}

TEST(LibraryNames, AreTrimmedUpperCasedAndCut) {
  EXPECT_EQ(LibraryEntryName("  title "), "TITLE");
  EXPECT_EQ(LibraryEntryName("LongerName"), "LONGERNA");
  EXPECT_EQ(LibraryEntryName("a1_z"), "A1_Z");
  EXPECT_FALSE(UsableEntryName(""));
  EXPECT_FALSE(UsableEntryName("TWO WORD"));
  EXPECT_TRUE(UsableEntryName("MENU2"));
  Library lib = TwoEntries();
  // The lookup puts the name in its stored form first, so small letters match. The next two must
  // miss: TITLEPAGE is cut to TITLEPAG, which is not TITLE, and LOG is only the start of LOGO.
  EXPECT_EQ(FindEntry(lib, "logo"), 1);
  EXPECT_EQ(FindEntry(lib, "TITLEPAGE"), -1);
  EXPECT_EQ(FindEntry(lib, "LOG"), -1);
}

}  // namespace
}  // namespace pav
