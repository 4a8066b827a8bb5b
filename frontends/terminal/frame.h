// What the terminal should show: the machine's displayed page as cells of
// a character and two PC colour numbers (plus underline for monochrome
// displays), the border colour and the text cursor.
//
// Composing a frame reads the machine only; it decides how attributes look:
// blink drawn by phase (or bit 7 as bright background with ice), the four
// looks of a monochrome adapter, and the mouse driver's pointer (the cell
// with its colours inverted, as the text-mode driver draws it).
#pragma once

#include <array>
#include <cstdint>

#include "machine/machine.h"

namespace pav {

inline constexpr int kScreenRows = 25, kScreenCols = 80;

struct TermCell {
  uint8_t ch = ' ';        // code page 437
  uint8_t fg = 7, bg = 0;  // PC colours 0-15
  bool underline = false;
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

// A blank shows only its background: the foreground does not matter.
bool IsBlankGlyph(uint8_t ch);
// Two cells look the same on the terminal.
bool SameLook(const TermCell& a, const TermCell& b);

struct TermCursor {
  bool visible = false;
  int row = 0, col = 0;  // on the 80x25 screen, from 0
  bool block = false;    // else an underline
  friend bool operator==(const TermCursor&, const TermCursor&) = default;
};

struct TermFrame {
  std::array<TermCell, kScreenRows * kScreenCols> cells{};
  uint8_t border = 0;
  TermCursor cursor;
  bool anyBlink = false;  // some cell's look depends on the blink phase
};

struct ComposeOptions {
  bool blinkOn = true;       // the phase of the 16-frames-on, 16-off blink
  bool ice = false;          // bit 7 is bright background, nothing blinks
  bool showPointer = false;  // draw the mouse pointer when the driver shows it
};

// The look of one character and attribute.
TermCell TermLook(uint8_t ch, uint8_t attr, bool mono, const ComposeOptions& o);
// Where and how the machine shows its cursor on the displayed page.
TermCursor CursorLook(const Machine& m);
TermFrame ComposeFrame(const Machine& m, const ComposeOptions& o);

// The blink phase at a time: 16 frames on, 16 off, at 70 frames a second.
bool BlinkPhaseOn(double seconds);
// Seconds until the blink phase next changes.
double SecondsToBlinkChange(double seconds);

}  // namespace pav
