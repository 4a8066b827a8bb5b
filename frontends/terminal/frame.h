// SPDX-License-Identifier: MIT
// What the terminal should show: the screen look (frontends/screen_look.h)
// in one blink phase, as cells of a character and two PC colour numbers
// (plus underline for monochrome displays), the border colour and the text
// cursor.  The terminal blinks its cursor by itself; a recording for
// terminal players blinks its characters by itself too (SteadyFrameOfLook).
#pragma once

#include <array>
#include <cstdint>

#include "frontends/screen_look.h"
#include "machine/machine.h"

namespace pav {

struct TermCell {
  uint8_t ch = ' ';        // code page 437
  uint8_t fg = 7, bg = 0;  // PC colours 0-15
  bool underline = false;
  bool blink = false;  // the terminal blinks the character (SGR 5)
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

// Two cells look the same on the terminal.
inline bool SameLook(const TermCell& a, const TermCell& b) {
  if (a.bg != b.bg || a.underline != b.underline) return false;
  bool blankA = IsBlankGlyph(a.ch) && !a.underline;
  bool blankB = IsBlankGlyph(b.ch) && !b.underline;
  if (blankA || blankB) return blankA && blankB;
  return a.ch == b.ch && a.fg == b.fg && a.blink == b.blink;
}

struct TermCursor {
  bool visible = false;
  int row = 0, col = 0;  // on the 80x25 screen, from 0
  bool block = false;    // else an underline
  friend bool operator==(const TermCursor&, const TermCursor&) = default;
};

struct TermFrame {
  std::array<TermCell, kScreenCells> cells{};
  uint8_t border = 0;
  TermCursor cursor;
  bool anyBlink = false;  // some cell's look depends on the blink phase
};

// The frame of a screen look in a blink phase.
TermFrame FrameOfLook(const ScreenLook& look, bool blinkOn);
// The frame of a screen look whose blinking characters the terminal
// blinks itself.
TermFrame SteadyFrameOfLook(const ScreenLook& look);

struct ComposeOptions {
  bool blinkOn = true;       // the phase of the 16-frames-on, 16-off blink
  bool ice = false;          // bit 7 is bright background, nothing blinks
  bool showPointer = false;  // draw the mouse pointer when the driver shows it
};

// The look of one character and attribute.
TermCell TermLook(uint8_t ch, uint8_t attr, bool mono, const ComposeOptions& o);
// Where and how the machine shows its cursor on the displayed page.
TermCursor CursorLook(const Machine& m);
// The frame of what the machine displays now.
TermFrame ComposeFrame(const Machine& m, const ComposeOptions& o);

}  // namespace pav
