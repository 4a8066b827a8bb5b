// SPDX-License-Identifier: MIT
// Reading TundraDraw files (.TND): art in 24-bit colours.
//
// 18h and "TUNDRA24", then a stream of bytes: 01h and a 32-bit row and
// column (big-endian, from 0) move the cursor; 02h, a character and a
// 32-bit 00RRGGBBh colour set the foreground and draw the character; 04h
// the same for the background; 06h, a character, the foreground and the
// background set both and draw it; any other byte is a character drawn in
// the colours set, the cursor moving right and wrapping at the width (80
// columns unless SAUCE or --width say).  The pen starts light grey on
// black.
//
// The cells take the nearest of the 16 VGA colours (backgrounds too: the
// canvas has iCE colours); the PNG export draws the 24-bit colours.
#pragma once

#include <cstdint>
#include <span>

#include "tools/conv_canvas.h"

namespace pav {

inline constexpr size_t kTundraHeaderBytes = 9;

// Draws the file onto the canvas (its width already set).
ArtReport ReadTundra(std::span<const uint8_t> bytes, Canvas& canvas);

}  // namespace pav
