// SPDX-License-Identifier: MIT
// Code page 437, the PC's character set, as Unicode.
//
// One table of 256 code points: 20h-7Eh are ASCII, 01h-1Fh and 7Fh are the
// pictures the PC's character generator shows for them (smileys, card
// suits, arrows, the house), 80h-FEh the accented letters, box drawing,
// shading and mathematical signs.  00h and FFh show as blanks.  Frontends
// draw with it, recorders and converters write text with it, and typed
// Unicode characters are turned back into code page 437 with the reverse
// lookup.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pav {

// The Unicode code point shown for a code page 437 byte.
char32_t Cp437ToUnicode(uint8_t ch);

// The UTF-8 bytes of that code point (1 to 3 bytes).
std::string_view Cp437Utf8(uint8_t ch);

// The code page 437 byte that shows as code point u; false when none does.
// A blank (U+0020) gives 20h, a no-break space FFh.
bool UnicodeToCp437(char32_t u, uint8_t& out);

// Appends the UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t u);

}  // namespace pav
