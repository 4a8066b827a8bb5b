// SPDX-License-Identifier: MIT
// Writing a screen as text: ANSI art, coloured UTF-8 for a terminal, and a
// plain dump for diffs and tests.
//
// The dump is 25 lines of the screen's characters (code page 437 as UTF-8,
// with 00h shown as U+2400 and FFh as a no-break space, so that every byte
// stays distinct) between bars, then 25 lines of the attributes as two hex
// digits per cell, each line numbered:
//
//   01|Hello                                                     ...|
//   ...
//   01 1F1F1F1F1F07...
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontends/palette.h"

namespace pav {

// ANSI art in code page 437 with SGR colours and a SAUCE record (80 x 25;
// iCE colours flagged when ice and some cell has bit 7), in few bytes: a
// colour change says only what changed unless a reset is shorter, blanks
// grey on black at the end of a row and rows of them at the end are left
// out, and runs of them inside a row are skipped by a cursor move where
// that is shorter.  A row that fills all 80 columns is not followed by
// CR LF: both wrapping conventions then put the next row below.  CR, LF,
// TAB, SUB and ESC, which a reader takes as controls, are written as blanks.
std::vector<uint8_t> EncodeAnsiArt(std::span<const uint16_t> cells, bool ice);

// UTF-8 text with SGR colours, one line per row, for a terminal; with ice
// bit 7 is a bright background, else it blinks (SGR 5).
std::string EncodeTerminalText(std::span<const uint16_t> cells, ColorDepth depth, bool ice);

std::string EncodeDump(std::span<const uint16_t> cells);

}  // namespace pav
