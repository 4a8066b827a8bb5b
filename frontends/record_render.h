// SPDX-License-Identifier: MIT
// Drawing text screens as pictures, the way a VGA shows them in its text
// mode: 80 x 25 cells of 9 x 16 dots, 720 x 400 in all, from the 8x16 ROM
// font.  The ninth dot column is blank, except for the line-drawing
// characters C0h-DFh, which repeat their eighth column so that lines join.
//
// A picture is indexed: one byte per dot holding a PC colour number 0-15,
// shown with the VGA palette.  Recorders and the screen converter share
// this; what each cell looks like comes from the screen look
// (frontends/screen_look.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "frontends/palette.h"
#include "frontends/screen_look.h"
#include "machine/machine.h"

namespace pav {

inline constexpr int kGlyphWidth = 9, kGlyphHeight = 16;
inline constexpr int kPictureWidth = kScreenColumns * kGlyphWidth;  // 720
inline constexpr int kPictureHeight = kScreenRows * kGlyphHeight;   // 400

struct Picture {
  int width = kPictureWidth, height = kPictureHeight;
  std::vector<uint8_t> dots = std::vector<uint8_t>(size_t(kPictureWidth) * kPictureHeight);
  uint8_t& at(int x, int y) { return dots[size_t(y) * size_t(width) + size_t(x)]; }
  uint8_t at(int x, int y) const { return dots[size_t(y) * size_t(width) + size_t(x)]; }
};

// A picture in 24-bit colours, for art in colours beyond the 16.
struct RgbPicture {
  int width = kPictureWidth, height = kPictureHeight;
  std::vector<Rgb> dots = std::vector<Rgb>(size_t(kPictureWidth) * kPictureHeight);
  Rgb& at(int x, int y) { return dots[size_t(y) * size_t(width) + size_t(x)]; }
  const Rgb& at(int x, int y) const { return dots[size_t(y) * size_t(width) + size_t(x)]; }
};

// Draws one cell (row and column from 0) into a 720 x 400 picture.
void DrawCellLook(Picture& p, int row, int col, const CellLook& look);
// The whole screen; blinking characters are drawn in the phase given.
Picture DrawScreenLook(const ScreenLook& look, bool blinkOn);
// Redraws only the cells whose shown look differs between two screens
// (with the blink phases of each); the cell rectangle that changed, or an
// empty one (top > bottom) when nothing did.
struct CellRect {
  int top = 0, left = 0, bottom = -1, right = -1;  // from 0, inclusive
  bool empty() const { return top > bottom; }
};
CellRect RedrawChanged(Picture& p, const ScreenLook& before, bool blinkBefore,
                       const ScreenLook& after, bool blinkAfter);

}  // namespace pav
