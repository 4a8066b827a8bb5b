// Drawing text screens as pictures, the way a VGA shows them in its text
// mode: 80 x 25 cells of 9 x 16 dots, 720 x 400 in all, from the 8x16 ROM
// font.  The ninth dot column is blank, except for the line-drawing
// characters C0h-DFh, which repeat their eighth column so that lines join.
//
// A picture is indexed: one byte per dot holding a PC colour number 0-15,
// shown with the VGA palette.  Recorders and the screen converter share
// this: a cell's look (LookOfCell) decides colours and blink, and a
// ScreenLook is the whole screen as it is shown at one moment.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/machine.h"

namespace pav {

inline constexpr int kLookRows = 25, kLookCols = 80;
inline constexpr int kGlyphWidth = 9, kGlyphHeight = 16;
inline constexpr int kPictureWidth = kLookCols * kGlyphWidth;    // 720
inline constexpr int kPictureHeight = kLookRows * kGlyphHeight;  // 400

struct LookOptions {
  bool mono = false;     // a monochrome adapter's four looks
  bool ice = false;      // bit 7 is a bright background; nothing blinks
};

// How one cell is shown: a character in foreground on background.
struct CellLook {
  uint8_t ch = ' ';
  uint8_t fg = 7, bg = 0;
  bool underline = false;
  bool blink = false;  // the character shows only in the blink's on phase
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

CellLook LookOfCell(uint8_t ch, uint8_t attr, const LookOptions& o);
// The look in one blink phase: a blinking character in its off phase is
// shown as a blank.
CellLook InPhase(const CellLook& look, bool blinkOn);

// The screen as shown: the displayed page, the mouse pointer (as the
// text-mode driver draws it, the cell's colours inverted) and the cursor.
struct ScreenLook {
  std::array<CellLook, kLookRows * kLookCols> cells{};
  bool cursorVisible = false;
  int cursorRow = 0, cursorCol = 0;  // from 0
  bool anyBlink = false;             // some character blinks
  friend bool operator==(const ScreenLook&, const ScreenLook&) = default;
};

// The look of 2000 cells (missing cells are blank).
ScreenLook LookOfCells(std::span<const uint16_t> cells, const LookOptions& o);

// What the machine displays, as read from it: the cells of the displayed
// page, the cell under the mouse pointer and the cursor.
struct ShownState {
  std::vector<uint16_t> cells;
  int pointer = -1;  // cell index, -1 when the pointer is hidden
  bool cursorVisible = false;
  int cursorRow = 0, cursorCol = 0;
  friend bool operator==(const ShownState&, const ShownState&) = default;
};
ShownState ShownStateOf(const Machine& m);
ScreenLook LookOfShown(const ShownState& s, const LookOptions& o);
// The look of what the machine displays now, pointer and cursor included.
ScreenLook LookOfMachine(const Machine& m, const LookOptions& o);

// The VGA blinks 16 frames on, 16 off, at 70 frames a second: the phase
// changes every kBlinkHalfPeriod seconds from the start of the run.
inline constexpr double kBlinkHalfPeriod = 16.0 / 70.0;
bool BlinkOnAt(double seconds);
// The number of the first phase change after t (change k is at
// k x kBlinkHalfPeriod).
long NextBlinkChange(double seconds);

struct Picture {
  int width = kPictureWidth, height = kPictureHeight;
  std::vector<uint8_t> dots = std::vector<uint8_t>(size_t(kPictureWidth) * kPictureHeight);
  uint8_t& at(int x, int y) { return dots[size_t(y) * size_t(width) + size_t(x)]; }
  uint8_t at(int x, int y) const { return dots[size_t(y) * size_t(width) + size_t(x)]; }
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
