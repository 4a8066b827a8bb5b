// SPDX-License-Identifier: MIT
// Turning frames into terminal output: only the cells whose look changed
// are written, in the fewest bytes the terminal's sequences allow (cursor
// moves, colour changes, repeating a character, erasing where erasing
// fills with the pen's background); a frame too long to reach the
// terminal in one piece goes inside synchronized-output mode (DEC private
// mode 2026), so that it appears at once all the same.
//
// TermShown is the frontend's knowledge of what the terminal shows now:
// the cells of the 80x25 area, the border colour around it, the pen (the
// colours the next character is written in), the cursor.  Anything it does
// not know is marked unknown and is set before it is relied on.  Encoding
// is pure: it is given the frame and the knowledge and returns the bytes.
#pragma once

#include <array>
#include <string>

#include "frontends/palette.h"
#include "frontends/terminal/frame.h"

namespace pav {

// Where the 80x25 screen sits on a terminal of rows x cols: centred.
struct TermGeometry {
  int rows = 0, cols = 0;
  int top = 0, left = 0;
  bool fits = false;  // the terminal has room for the screen
  friend bool operator==(const TermGeometry&, const TermGeometry&) = default;
};
TermGeometry PlaceScreen(int rows, int cols);

// The most bytes a write takes to a terminal in one piece: Linux's
// terminal layer passes a longer write on in pieces of 2 KB, and a terminal
// may draw between two of them.
inline constexpr size_t kTerminalPieceBytes = 2048;

// What the terminal takes.  The erasing sequences are used only with bce
// (without it they would fill with the terminal's own background).
struct EncodeConfig {
  ColorDepth depth = ColorDepth::TrueColor;
  bool bce = true;   // erasing fills with the pen's background
  bool sync = true;  // bracket frames longer than a piece in synchronized-output mode
  bool eraseDisplay = true;  // ED: to the end of the display, and all of it
  bool eraseLine = true;     // EL: to the end of the line
  bool eraseChars = true;    // ECH: a number of characters from the cursor
  bool repeat = true;        // REP: the character just written, again
  bool cursorShapes = true;  // DECSCUSR: block or underline cursor
};

struct TermPen {
  int fg = -1, bg = -1, underline = -1, blink = -1;  // -1: unknown
};

struct TermShown {
  bool known = false;    // false: the next frame repaints everything
  bool message = false;  // the too-small message is showing
  TermGeometry geometry;
  uint8_t border = 0;
  std::array<TermCell, kScreenRows * kScreenColumns> cells{};
  TermPen pen;
  int row = -1, col = -1;  // the terminal's cursor, -1 when unknown
  int cursorShown = -1;    // -1 unknown, 0 hidden, 1 shown
  int cursorShape = -1;    // DECSCUSR shape number, -1 unknown
};

// Forgets what the terminal shows (after someone else wrote to it).
void ForgetShown(TermShown& shown);

// The bytes that bring the terminal from what it shows to the frame;
// empty when nothing changed.
std::string EncodeFrame(TermShown& shown, const TermFrame& frame,
                        const TermGeometry& g, const EncodeConfig& c);

// The frame would change what the terminal shows.
bool FrameDiffers(const TermShown& shown, const TermFrame& frame,
                  const TermGeometry& g);

// The one-line message of a terminal too small for the screen; empty when
// it already shows.
std::string EncodeTooSmall(TermShown& shown, const TermGeometry& g,
                           const EncodeConfig& c);

// A status line on the terminal's last row, in reverse video, cut to the
// width; the cursor and the pen are saved and restored around it, so what
// the terminal shows is otherwise as it was.  Empty when the screen does
// not fit.  Characters outside printable ASCII are shown as '?'.
std::string EncodeStatusLine(const TermGeometry& g, const EncodeConfig& c, const std::string& text);

// The SGR parameters that set a PC colour as foreground or background.
const std::string& ColorParams(int pcColor, bool background, ColorDepth depth);

}  // namespace pav
