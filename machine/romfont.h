// SPDX-License-Identifier: MIT
// The display adapter's ROM fonts: 8x8 (the BIOS table at F000:FA6E holds
// its first 128 glyphs), 8x14 and 8x16, 256 glyphs each, one byte per scan
// line from the top, bit 7 the leftmost dot.
#pragma once

#include <cstdint>
#include <span>

namespace pav {

std::span<const uint8_t> RomFont8x8();   // 256 x 8 bytes
std::span<const uint8_t> RomFont8x14();  // 256 x 14 bytes
std::span<const uint8_t> RomFont8x16();  // 256 x 16 bytes

}  // namespace pav
