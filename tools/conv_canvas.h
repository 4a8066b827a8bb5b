// SPDX-License-Identifier: MIT
// The screen converter's canvas: a picture of text cells of any height and
// a fixed width, as ANSI art and binary text files describe them, and the
// 80 x 25 part of it that becomes a screen file.
//
// Cells are screen words (character in the low byte, attribute in the
// high byte); cells never written are blanks in light grey on black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pav {

inline constexpr uint16_t kBlankCell = 0x0720;
inline constexpr int kMaxCanvasRows = 10000;
inline constexpr int kMaxCanvasWidth = 1000;

struct Canvas {
  int width = 80;
  std::vector<uint16_t> cells;  // whole rows of width cells
  bool ice = false;             // the source asks for bit 7 as bright background
};

int CanvasRows(const Canvas& c);
// Grows the canvas to at least rows rows of blanks.
void EnsureRows(Canvas& c, int rows);
// The cell at (row, col) from 0, growing the canvas downward as needed.
// The caller keeps col below the width and row below kMaxCanvasRows.
uint16_t& CanvasCell(Canvas& c, int row, int col);

// The screen's part: rows and columns skipped from the top left.
struct CanvasOffset {
  int rows = 0, cols = 0;
};
// Parses "ROWS" or "ROWS,COLS" (both at least 0); false when malformed.
bool ParseCanvasOffset(const std::string& text, CanvasOffset& out);

// The 2000 cells of the 80 x 25 screen whose top left is the offset; what
// lies outside the canvas is blank.
std::vector<uint16_t> CutScreen(const Canvas& c, const CanvasOffset& offset);

}  // namespace pav
