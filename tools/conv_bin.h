// SPDX-License-Identifier: MIT
// Reading binary text: .BIN files (character and attribute bytes, row
// after row, nothing else; the width comes from the SAUCE record or is
// given, 160 columns when neither says) and XBin files (.XB).
//
// XBin: "XBIN", 1Ah, width and height (16-bit little-endian), font height,
// flags (bit 0 a palette follows, bit 1 a font follows, bit 2 the image is
// compressed, bit 3 iCE colours, bit 4 a 512-character font); then the
// palette (16 x 3 bytes of 6-bit RGB), the font (256 or 512 glyphs of font
// height bytes) and the image.  A compressed image is a series of runs: a
// byte whose top two bits give the kind and whose low six bits give the
// count minus one, then count cells (kind 0), one character and count
// attributes (1), one attribute and count characters (2), or one cell
// repeated count times (3).  A palette of the file's own recolours the
// cells with the nearest VGA colours (the PNG export keeps its own); a font
// of its own is noted and ignored: screens use the display's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/conv_canvas.h"

namespace pav {

inline constexpr int kDefaultBinWidth = 160;

// The width of binary text without a SAUCE record: 160 columns, unless the
// cells make whole rows of 80 but not of 160 (a 4000-byte screen image is
// 25 rows of 80, 12.5 of 160).
int BinWidthOfSize(size_t bytes);

// Fills the canvas (width already set) from character/attribute pairs; an
// odd last byte is ignored.  False with error when there are no cells.
bool ReadBin(std::span<const uint8_t> bytes, Canvas& canvas, std::string& error);

ArtReport ReadXBin(std::span<const uint8_t> bytes, Canvas& canvas);

// The writers, of 80 x 25 screens: binary text is the 4000 bytes and a
// SAUCE record giving its width; XBin is compressed (each row in the
// fewest runs the greedy choice finds), with no palette or font of its
// own.  Both flag iCE colours when ice and some cell has bit 7 set.
std::vector<uint8_t> EncodeBin(std::span<const uint16_t> cells, bool ice);
std::vector<uint8_t> EncodeXBin(std::span<const uint16_t> cells, bool ice);
// True when a cell has bit 7 (blink, or a bright background with iCE colours).
bool UsesBit7(std::span<const uint16_t> cells);

}  // namespace pav
