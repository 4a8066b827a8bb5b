// SPDX-License-Identifier: MIT
// Reading the two DOS art editors' files that carry their font and palette
// with the image: Artworx (.ADF) and iCE Draw (.IDF).  Both are drawn in
// 16 background colours (bit 7 of an attribute is a bright background).
//
// Artworx: a version byte (1), a palette of 64 EGA colours (3 bytes of
// 6-bit RGB each; colours 0-15 of an attribute are entries 0, 1, 2, 3, 4,
// 5, 20, 7 and 56-63, as the EGA maps them), a font of 256 glyphs of 16
// bytes, then character and attribute bytes, 80 columns a row, to the end.
//
// iCE Draw: 04h and "1.4", then the left, top, right and bottom of the
// picture (16-bit little-endian; its width is right + 1), then the image in
// character and attribute pairs, row after row, where a pair whose
// character is 01h (its second byte, 00h as written, unread) starts a run:
// a count byte and a byte unread, then the pair repeated count times; at
// the end the font (256 x 16 bytes) and the palette (16 x 3 bytes of 6-bit
// RGB).  The smiling face 01h is thus always written as a run (of one), and
// runs are at most 255 cells, which is how the art renderers read it.
//
// A palette other than the VGA's recolours the cells with the nearest of
// its 16 colours (the PNG export keeps the palette); a font other than the
// PC's is noted and not used.
#pragma once

#include <cstdint>
#include <span>

#include "tools/conv_canvas.h"

namespace pav {

inline constexpr size_t kAdfHeaderBytes = 1 + 192 + 4096;
inline constexpr size_t kIdfHeaderBytes = 12, kIdfFooterBytes = 4096 + 48;

ArtReport ReadArtworx(std::span<const uint8_t> bytes, Canvas& canvas);
ArtReport ReadIceDraw(std::span<const uint8_t> bytes, Canvas& canvas);

}  // namespace pav
