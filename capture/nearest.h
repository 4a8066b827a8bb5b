// SPDX-License-Identifier: MIT
// The code page 437 character nearest what a terminal cell shows.
//
// Programs of today draw with characters the PC has not got: rounded
// corners, heavy and dashed lines, half lines, eighth and quadrant blocks,
// the DEC line-drawing set's <= and >= (which libvterm shows as U+2A7D and
// U+2A7E); they become the PC character nearest in shape (heavy lines as
// single ones, rounded corners as square ones, a dashed line as a whole
// one).  A letter followed by a combining accent is the precomposed letter
// where code page 437 has it, else the letter alone.  What has no near
// PC character at all is '?'.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pav {

// chars: the cell's code points, the character first and then its
// combining marks (count of them, at least 1).
uint8_t Cp437OfCell(const uint32_t* chars, size_t count);

}  // namespace pav
