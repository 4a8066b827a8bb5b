// SPDX-License-Identifier: MIT
// The one screen look: what the machine displays, reduced to what every
// display draws.  The terminal's encoder, the window's picture, the
// recorders and the converter's PNG export all start from it, so how an
// attribute looks (colour, blink, the monochrome adapter's four looks, iCE
// colours), where the mouse pointer and the cursor are, and the blink and
// cursor periods are decided here once.
//
// A ScreenLook is the displayed page (from the display start address) as
// 80 x 25 cell looks, with the border colour and the cursor.  Blink is a
// flag of the cell, not yet a phase: a display shows a frame with
// InPhase (and the cursor's phase) at a moment of its clock.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace pav {

struct LookOptions {
  bool mono = false;    // a monochrome adapter's four looks
  bool ice = false;     // bit 7 is a bright background; nothing blinks
  bool pointer = true;  // the mouse driver's pointer, when it shows
  friend bool operator==(const LookOptions&, const LookOptions&) = default;
};

// How one cell is shown: a character in foreground on background (PC
// colour numbers 0-15).
struct CellLook {
  uint8_t ch = ' ';
  uint8_t fg = 7, bg = 0;
  bool underline = false;
  bool blink = false;  // the character shows only in the blink's on phase
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// 00h, 20h and FFh draw no dots: only their background is seen.
inline bool IsBlankGlyph(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }
// The text of a row of cells (from 0) as Unicode (UTF-8), without its
// trailing blanks: what the terminal leaves behind and a screen reader reads.
std::string RowText(std::span<const uint16_t> cells, int row);

CellLook LookOfCell(uint8_t ch, uint8_t attr, const LookOptions& o);
// The look in one blink phase: a blinking character in its off phase is
// shown as a blank.
CellLook InPhase(const CellLook& look, bool blinkOn);

// The text cursor on the displayed page, with the BIOS's shape (scan lines
// start to end of an 8-line cell on colour adapters, a 14-line one on
// monochrome ones).
struct CursorShape {
  uint8_t start = 6, end = 7;
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// The screen as shown: the displayed page, the mouse pointer (as the
// text-mode driver draws it, the cell's colours inverted) and the cursor.
struct ScreenLook {
  std::array<CellLook, kScreenCells> cells{};
  bool cursorVisible = false;
  int cursorRow = 0, cursorCol = 0;  // from 0
  CursorShape cursorShape;
  uint8_t border = 0;    // colour number; 0 on monochrome adapters
  bool pointerShown = false;  // the mouse driver shows its pointer (on the screen or not)
  bool mono = false;
  bool anyBlink = false;  // some character blinks
  friend bool operator==(const ScreenLook&, const ScreenLook&) = default;
};

// The look of 2000 cells (missing cells are blank).
ScreenLook LookOfCells(std::span<const uint16_t> cells, const LookOptions& o);

// What the machine displays, as read from it: the cells of the displayed
// page, the cell under the mouse pointer and the cursor's place.  The
// recorders keep it to tell whether the display changed.
struct ShownState {
  std::vector<uint16_t> cells;
  int pointer = -1;  // cell index, -1 when the pointer is hidden
  bool cursorVisible = false;
  int cursorRow = 0, cursorCol = 0;
  friend bool operator==(const ShownState&, const ShownState&) = default;
};
ShownState ShownStateOf(const Machine& m);
ScreenLook LookOfShown(const ShownState& s, const LookOptions& o);
// The look of what the machine displays now: pointer, cursor and border
// included.
ScreenLook LookOfMachine(const Machine& m, const LookOptions& o);
// The options a display of this machine starts from.
LookOptions LookFor(const Machine& m);

// Everything LookOfMachine makes its look from, kept so that a display
// can tell without making the look whether anything it shows changed.
struct DisplayStamp {
  bool taken = false;
  std::array<uint16_t, kScreenCells> cells{};
  int pointer = -1;
  bool cursorVisible = false;
  int cursorRow = 0, cursorCol = 0;
  CursorShape cursorShape;
  uint8_t border = 0;
  bool pointerShown = false;
  LookOptions options;
  friend bool operator==(const DisplayStamp&, const DisplayStamp&) = default;
};
// True when the machine shows, in these options, what the stamp holds;
// else the stamp takes what it shows now.
bool StampDisplay(DisplayStamp& s, const Machine& m, const LookOptions& o);

// --- phases --------------------------------------------------------------------
// The VGA blinks characters 16 frames on, 16 off, and its cursor 8 on,
// 8 off, at 70 frames a second; phases are counted from the start of the
// display's clock.
inline constexpr double kBlinkHalfPeriod = 16.0 / 70.0;
inline constexpr double kCursorHalfPeriod = 8.0 / 70.0;

struct ScreenPhase {
  bool blinkOn = true;   // blinking characters are shown
  bool cursorOn = true;  // the blinking cursor is shown
};
ScreenPhase PhaseAt(double seconds);
bool BlinkOnAt(double seconds);
// The number of the first blink phase change after t (change k is at
// k x kBlinkHalfPeriod).
long NextBlinkChange(double seconds);
// Seconds until the blink (or, with cursor, the cursor) phase next changes.
double SecondsToPhaseChange(double seconds, bool cursor);

}  // namespace pav
