// SPDX-License-Identifier: MIT
// Reading ANSI art and coloured UTF-8 text onto a canvas.
//
// Both are text with escape sequences: SGR colours (30-37 and 40-47, the
// bright 90-97 and 100-107, bold as bright foreground, blink, reverse, and
// the 256-colour and 24-bit forms, which take the nearest VGA colour and
// keep their own beside the cell for the PNG export),
// cursor moves (A B C D E F G H f d), saving and restoring the cursor (s u,
// ESC 7 ESC 8), erasing (J K); other sequences are skipped.  ANSI art is
// code page 437 bytes, whose control characters other than CR, LF, TAB,
// ESC and SUB (the end of the file) are drawn as their pictures; UTF-8 text
// is turned into code page 437, with '?' for a character it lacks.
//
// The cursor wraps to the next line when a character is written past the
// last column (not when the last column is written), as terminals do, so a
// line of exactly the canvas width followed by CR LF takes one line.
//
// Two relatives share the reader.  PCBoard's display files (.PCB) add
// codes of their own to ANSI: @X followed by two hex digits, background
// then foreground (0-F, a background from 8 up setting bit 7), @CLS@ clears
// the screen and @POS:n@ moves to column n; other @ codes (@USER@ and the
// like, which the board filled in) are drawn as they stand.  Plain text
// (.ASC, .NFO, .DIZ) is code page 437 with line ends, tabs and the end of
// file character only: an escape character is drawn as its picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/conv_canvas.h"

namespace pav {

enum class TextEncoding { Cp437, Utf8 };
// The codes the text holds besides its characters.
enum class TextCodes { Ansi, PcBoard, None };

struct AnsiReport {
  std::string error;    // empty when the text could be read
  int unmapped = 0;     // UTF-8 characters code page 437 has no form for
};

// Draws the text onto the canvas (its width already set).
AnsiReport ReadAnsi(std::span<const uint8_t> text, TextEncoding encoding, Canvas& canvas,
                    TextCodes codes = TextCodes::Ansi);

}  // namespace pav
