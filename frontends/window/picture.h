// SPDX-License-Identifier: MIT
// The window's picture: the text screen as the adapter's pixels.
//
// A colour adapter shows 80 x 25 cells of 9 x 16 pixels (720 x 400) from
// the VGA 8x16 font, a monochrome one 9 x 14 (720 x 350) from the 8x14 font;
// the ninth column of a cell repeats the eighth for the line-drawing
// characters C0h-DFh and is background otherwise.  The window's cell looks
// come from the screen look (frontends/screen_look.h): the character, two
// palette indexes, underline, and the cursor's scan lines drawn over it.
// Blink and cursor phases are inputs (the frontend's clock decides them),
// so two equal looks always draw the same pixels and a frontend redraws
// only the cells whose look changed.  Pixels are 0xAARRGGBB words.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontends/realtime.h"
#include "frontends/screen_look.h"
#include "machine/machine.h"

namespace pav::window {

inline constexpr int kCellWidth = 9;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // row after row
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct CellLook {
  uint8_t ch = ' ';
  uint8_t fg = 7, bg = 0;  // palette indexes
  bool underline = false;
  // Scan lines of the cursor over the cell, drawn in cursorColor; none
  // when cursorTop > cursorBottom.
  uint8_t cursorTop = 1, cursorBottom = 0, cursorColor = 0;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

struct ScreenLooks {
  int cellHeight = 16;
  std::array<CellLook, kScreenRows * kScreenColumns> cells{};
  uint8_t border = 0;       // palette index
  bool anyBlink = false;    // some cell looks different in the other blink phase
  bool cursorShown = false; // the cursor is on the screen (it blinks)
  friend bool operator==(const ScreenLooks&, const ScreenLooks&) = default;
};

// 16 palette entries: MonitorPalette (frontends/palette.h) as pixels.
std::array<uint32_t, 16> PaletteFor(AdapterKind adapter, const std::string& monoColor);

// Scan lines of the cursor in a cell of `height` lines from the BIOS shape
// (start, end); false when it is switched off.  Colour adapters keep the
// shape in the lines of an 8-line cell and the VGA moves it into its
// 16-line cell; a monochrome adapter's shape is already in its 14 lines.
bool CursorLines(uint8_t start, uint8_t end, int height, bool mono, int& top, int& bottom);

// The screen look in the window's pixels at a phase: cells whose
// foreground is not seen get the background as foreground and a blank, so
// that two cells draw the same pixels exactly when their looks are equal.
ScreenLooks LooksOf(const pav::ScreenLook& look, const ScreenPhase& phase);
// The looks of what the machine displays now (pointer and cursor included).
ScreenLooks ComposeLooks(const Machine& m, const ScreenPhase& phase);
// How a display of these pixels answers the real-time loop for the looks
// of a frame: whether they depend on the phases, whether they wait for a
// slot; true when they are to be drawn now.  `shown` is what the display
// shows, null when that is lost (a new window, a resized page).
bool LooksToDraw(const ScreenLooks& looks, const ScreenLooks* shown, bool mayWrite, Presented& p);

// Draws one cell of the picture.
void DrawCell(Picture& p, int row, int col, const CellLook& look, int cellHeight,
              const std::array<uint32_t, 16>& palette);
// Draws the cells of screen row `row` (cells, its looks) whose `which` is
// set, every one when which is null: a dot row at a time across them, so
// that the picture is written in order.
void DrawRowCells(Picture& p, int row, std::span<const CellLook> cells, const bool* which, int cellHeight,
                  const std::array<uint32_t, 16>& palette);
Picture RenderPicture(const ScreenLooks& looks, const std::array<uint32_t, 16>& palette);

}  // namespace pav::window
