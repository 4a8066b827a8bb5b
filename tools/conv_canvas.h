// SPDX-License-Identifier: MIT
// The screen converter's canvas: a picture of text cells of any height and
// a fixed width, as ANSI art and binary text files describe them, and the
// 80 x 25 part of it that becomes a screen file.
//
// Cells are screen words (character in the low byte, attribute in the
// high byte); cells never written are blanks in light grey on black.
//
// Art in colours of its own (a palette of the file's, 24-bit colours)
// keeps them beside the cells: the cells hold the nearest of the 16 VGA
// colours, which is all a screen can show, and the PNG export draws the
// colours the art was made in.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontends/palette.h"

namespace pav {

inline constexpr uint16_t kBlankCell = 0x0720;
inline constexpr int kMaxCanvasRows = 10000;
inline constexpr int kMaxCanvasWidth = 1000;

// A cell's own foreground and background; a cell without (own false) is
// shown in the VGA colours of its attribute.
struct CellColours {
  Rgb fg = kVgaPalette[7], bg = kVgaPalette[0];
  bool own = false;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

struct Canvas {
  int width = 80;
  std::vector<uint16_t> cells;  // whole rows of width cells
  bool ice = false;             // the source asks for bit 7 as bright background
  std::vector<CellColours> colours;  // empty, or up to one per cell (missing ones not own)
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
// The colours of the same 2000 cells; empty when the art has none of its own.
std::vector<CellColours> CutColours(const Canvas& c, const CanvasOffset& offset);

// What reading a file of art gave besides the cells.
struct ArtReport {
  std::string error;               // empty when the file could be read
  std::vector<std::string> notes;  // what was ignored or changed
};

// A note when a font a file carries (256 glyphs of height bytes) is not the
// PC's own of that height; "" when it is.
std::string OwnFontNote(std::span<const uint8_t> font, int height);

// A file's palette of 16 (6-bit levels, as VGA registers hold them) in
// 24-bit colours.
using Palette16 = std::array<Rgb, 16>;
Rgb SixBitRgb(uint8_t r, uint8_t g, uint8_t b);
// Recolours the cells, whose attributes index the palette, with the
// nearest VGA colours (a background among the first 8 unless the canvas
// has iCE colours); keeps the palette's own colours when it is not the VGA's.
void ApplyPalette(Canvas& c, const Palette16& palette);
// The attribute nearest to a pair of colours (bit 7 a bright background
// when ice, else the background among the first 8).
uint8_t NearestAttribute(const CellColours& colours, bool ice);
inline constexpr const char* kOwnPaletteNote =
    "its own palette: the screen takes the nearest of the 16 VGA colours, a PNG its own";

}  // namespace pav
