// SPDX-License-Identifier: MIT
// Screens as text in tests: code page 437 as UTF-8 with the row's trailing
// blanks left out, the two attribute grids, and the rewriting of a test's
// block that regeneration does.
#include "frontends/screen_text_testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace pav::testing {
namespace {

// Checks how cells become text and how a changed block is put back into a source file. The first
// test fills a blank screen cell by cell and compares ScreenText's rows and attribute grids with
// literals; the second runs RewriteBlock on a small temporary source, each call working on what
// the one before left.
std::vector<uint16_t> Blank() { return std::vector<uint16_t>(kScreenCells, 0x0720); }

// Row and column count from 1, as in ScreenArea; the attribute goes in the high byte, so 201 with
// 1Eh is stored as 1EC9h.
void Put(std::vector<uint16_t>& cells, int row, int col, uint8_t ch, uint8_t attr) {
  cells[size_t((row - 1) * kScreenColumns + (col - 1))] = uint16_t(ch | attr << 8);
}

TEST(ScreenText, RowsInUtf8WithoutTheirTrailingBlanks) {
  std::vector<uint16_t> cells = Blank();
  Put(cells, 1, 1, 201, 0x1E);
  Put(cells, 1, 2, 205, 0x1E);
  Put(cells, 1, 3, 0, 0x07);  // NUL shows as a blank, inside the row too
  Put(cells, 1, 4, 'x', 0x8F);
  Put(cells, 2, 80, 254, 0x70);
  EXPECT_EQ(ScreenText(cells, {1, 1, 3, 80}), "╔═ x\n" + std::string(79, ' ') + "■\n\n");
  // Columns 2 to 4 have attributes 1Eh, 07h and 8Fh: the low digits give E7F, the high ones 108,
  // the 8 being the blink bit over background 0.
  EXPECT_EQ(ScreenText(cells, {1, 2, 1, 4, kWithAttributes}),
            "═ x\n-- foreground\nE7F\n-- background\n108\n");
  EXPECT_EQ(ScreenText(cells, {25, 80, 25, 80}), "\n") << "an area of one blank cell";
}

// The process number in the name keeps test processes running at once off each other's file.
struct TestSource {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("pav-screen-text-" + std::to_string(::getpid()) + ".cpp");
  ~TestSource() { std::filesystem::remove(path); }
  void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(ScreenText, RegenerationRewritesTheNearestBlockThatHoldsTheOldText) {
  TestSource file;
  const std::string source =
      "ExpectScreen(a, {}, R\"screen(\nold\n)screen\");\n"   // line 1
      "ExpectScreen(b, {}, R\"screen(\nother\n)screen\");\n" // line 4
      "ExpectScreen(c, {}, R\"screen(\nold\n)screen\");\n";  // line 7
  file.Write(source);
  EXPECT_TRUE(screentext::RewriteBlock(file.path.string(), 7, "\nold\n", "\nnew\nrows\n"));
  EXPECT_EQ(file.Read(), "ExpectScreen(a, {}, R\"screen(\nold\n)screen\");\n"
                         "ExpectScreen(b, {}, R\"screen(\nother\n)screen\");\n"
                         "ExpectScreen(c, {}, R\"screen(\nnew\nrows\n)screen\");\n");
  EXPECT_TRUE(screentext::RewriteBlock(file.path.string(), 2, "\nold\n", "\nfirst\n"))
      << "the line a call was compiled at may have moved: the text finds the block";
  EXPECT_EQ(file.Read().substr(0, 39), "ExpectScreen(a, {}, R\"screen(\nfirst\n)sc");
  EXPECT_FALSE(screentext::RewriteBlock(file.path.string(), 1, "\ngone\n", "\nx\n"));
}

}  // namespace
}  // namespace pav::testing
