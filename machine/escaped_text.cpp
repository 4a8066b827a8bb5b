// SPDX-License-Identifier: MIT
#include "machine/escaped_text.h"

namespace pav {

namespace {

// False past the end, so a sequence cut off by the end of the text does not count as one.
bool Continues(std::string_view text, size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that starts at `at`, 0 when none does.
size_t SequenceLength(std::string_view text, size_t at) {
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF.
  unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
             : lead >= 0xE0 && lead <= 0xEF ? 3
             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                            : 0;
  for (size_t i = 1; i < n; ++i) {
    if (!Continues(text, at + i)) return 0;
  }
  return n;
}

void AppendHex(std::string& out, unsigned char c) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 15];
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

}  // namespace

// Whole sequences are copied untouched, so a continuation byte such as the 0x80 in C3 80 is not
// taken for a control. A stray 0x9B is escaped, while a stray byte from 0xA0 up is copied.
std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = SequenceLength(text, i);
    // Both bytes are written out: C2 9B becomes \xc2\x9b.
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {  // U+0080 to U+009F
      AppendHex(out, c);
      AppendHex(out, static_cast<unsigned char>(text[i + 1]));
    } else if (n > 0) {
      out.append(text.substr(i, n));
    } else if (IsControl(c)) {
      AppendHex(out, c);
    } else {
      out += char(c);
    }
    i += n > 0 ? n : 1;
  }
  return out;
}

}  // namespace pav
