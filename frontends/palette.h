// SPDX-License-Identifier: MIT
// The VGA text palette and how its 16 colours are shown on displays with
// fewer colours.
//
// Colour numbers are the PC's (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, 8-15 their bright forms).  A terminal
// shows them exactly when it takes 24-bit colour, as the nearest entries of
// the xterm 256-colour cube and grey ramp (indexes 16-255) otherwise, and as
// the 16 ANSI colours (black, red, green, yellow, blue, magenta, cyan,
// white, then the bright ones) as a last resort.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace pav {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

extern const std::array<Rgb, 16> kVgaPalette;

// The 16 colours a picture of the screen is shown in (the window, the
// web page, a video): the VGA's, or for a monochrome adapter black (0),
// normal (1-7) and bright (8-15) in the monitor's colour ("green",
// "amber" or "white").
std::array<Rgb, 16> MonitorPalette(AdapterKind adapter, const std::string& monoColor);

enum class ColorDepth { TrueColor, Cube256, Ansi16 };

// Parses "truecolor", "256" or "16"; false otherwise (also for "auto").
bool ParseColorDepth(const std::string& text, ColorDepth& out);

// The colour of an xterm 256-colour index (0-15 as xterm's defaults).
Rgb Xterm256Rgb(int index);
// The index 16-255 nearest to a colour (least squared distance).
int Nearest256(Rgb c);
// The PC colour nearest to a colour among the first count (16, or 8 for a
// background that bit 7 does not brighten): least squared distance, the
// lower number of two as near.
int NearestVga(Rgb c, int count = 16);
// The ANSI colour number 0-15 that stands for PC colour 0-15.
int AnsiColorFor(int pcColor);

// A monochrome adapter's four looks of an attribute: nothing shown (both
// colours black), reverse (black on the normal colour), underline
// (foreground 1) and normal; bit 3 makes the character bright.
struct MonoColours {
  uint8_t fg = 7, bg = 0;
  bool underline = false;
};
MonoColours MonoLookOf(uint8_t attr);
// The same as any look record with ch, fg, bg and underline fields.
template <class Look>
Look MonoLookAs(uint8_t ch, uint8_t attr) {
  MonoColours mono = MonoLookOf(attr);
  Look look;
  look.ch = ch;
  look.fg = mono.fg;
  look.bg = mono.bg;
  look.underline = mono.underline;
  return look;
}

}  // namespace pav
