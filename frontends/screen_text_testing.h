// SPDX-License-Identifier: MIT
// Screens in tests as text.  ScreenText turns an area of the cells into
// rows of UTF-8, code page 437 as the displays show it, each row without
// its trailing blanks; with the attribute layer the rows are followed by
// two grids of one hex digit a cell, the foreground (attribute & 0Fh) and
// the background with the blink bit (attribute >> 4):
//
//    ╔═══╗                 the text rows
//    ║ A ║
//   -- foreground
//   7EEEEE7                one digit a cell, every cell of the area
//   7E0FFE7
//   -- background
//   0000000
//   0070070
//
// ExpectScreen compares a run's screen with such a block written in the
// test as a raw string R"screen(...)screen" that begins with a line break.
// With PAV_REGENERATE=1 in the environment a block that differs is written
// into the test's source instead, so a changed screen is looked at in the
// diff and never typed in by hand.  Run the test binary itself for that
// (build/pav_tests --gtest_filter=...), not ctest's parallel processes,
// which would write the same files at once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <source_location>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "frontends/cp437.h"
#include "machine/machine.h"

namespace pav::testing {

// Rows and columns from 1, inclusive.
struct ScreenArea {
  int top = 1, left = 1, bottom = kScreenRows, right = kScreenColumns;
  bool attributes = false;  // the foreground and background grids too
};
inline constexpr bool kWithAttributes = true;

inline std::string ScreenText(std::span<const uint16_t> cells, const ScreenArea& area) {
  auto cell = [&](int r, int c) { return cells[size_t((r - 1) * kScreenColumns + (c - 1))]; };
  std::string text;
  for (int r = area.top; r <= area.bottom; ++r) {
    std::string row;
    for (int c = area.left; c <= area.right; ++c) {
      uint8_t ch = uint8_t(cell(r, c) & 0xFF);
      row += ch == 0 ? std::string_view(" ") : Cp437Utf8(ch);
    }
    row.erase(row.find_last_not_of(' ') + 1);
    (text += row) += '\n';
  }
  if (!area.attributes) return text;
  for (int shift : {0, 4}) {
    text += shift == 0 ? "-- foreground\n" : "-- background\n";
    for (int r = area.top; r <= area.bottom; ++r) {
      for (int c = area.left; c <= area.right; ++c) text += "0123456789ABCDEF"[(cell(r, c) >> (8 + shift)) & 0xF];
      text += '\n';
    }
  }
  return text;
}

inline std::string ScreenText(const Machine& m, const ScreenArea& area) {
  return ScreenText(DisplayedCells(m), area);
}

namespace screentext {

constexpr std::string_view kOpen = "R\"screen(", kClose = ")screen\"";

// Puts text in place of the block that holds old, of the blocks holding
// it the one nearest the line; false when the file holds no such block.
inline bool RewriteBlock(const std::string& file, int line, std::string_view old, const std::string& text) {
  std::ifstream in(file, std::ios::binary);
  std::string source(std::istreambuf_iterator<char>(in), {});
  size_t best = std::string::npos;
  long bestDistance = 0;
  for (size_t at = source.find(kOpen); at != std::string::npos; at = source.find(kOpen, at + 1)) {
    size_t begin = at + kOpen.size(), end = source.find(kClose, begin);
    if (end == std::string::npos || std::string_view(source).substr(begin, end - begin) != old) continue;
    long distance = std::labs(long(std::count(source.begin(), source.begin() + long(at), '\n')) + 1 - line);
    if (best == std::string::npos || distance < bestDistance) {
      best = begin;
      bestDistance = distance;
    }
  }
  if (best == std::string::npos) return false;
  source.replace(best, old.size(), text);
  std::ofstream(file, std::ios::binary) << source;
  return true;
}

}  // namespace screentext

// The area of the screen against the block; see the top of the file.
inline void ExpectScreen(std::span<const uint16_t> cells, const ScreenArea& area, std::string_view block,
                         std::source_location where = std::source_location::current()) {
  std::string got = "\n" + ScreenText(cells, area);
  if (got == block) return;
  ::testing::ScopedTrace trace(where.file_name(), int(where.line()), "the screen's text block");
  if (std::getenv("PAV_REGENERATE")) {
    EXPECT_TRUE(screentext::RewriteBlock(where.file_name(), int(where.line()), block, got))
        << "no R\"screen(...)screen\" block holding the expected text";
    return;
  }
  EXPECT_EQ(std::string(block), got) << "with PAV_REGENERATE=1 the test writes the block again";
}

inline void ExpectScreen(const Machine& m, const ScreenArea& area, std::string_view block,
                         std::source_location where = std::source_location::current()) {
  ExpectScreen(DisplayedCells(m), area, block, where);
}

}  // namespace pav::testing
