// SPDX-License-Identifier: MIT
#include "machine/escaped_text.h"

#include <gtest/gtest.h>

namespace pav {
namespace {

TEST(EscapeControls, ShowsEveryControlAndKeepsEverythingElse) {
  const struct {
    std::string_view text, shown;
  } cases[] = {
      {"TITLE.SCR", "TITLE.SCR"},
      {"C:\\SHOWS\\A.SCR", "C:\\SHOWS\\A.SCR"},    // backslashes stay
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // a title set
      {"A\x1b[2J\x1b[H", "A\\x1b[2J\\x1b[H"},      // the screen erased
      {std::string_view("A\0B", 3), "A\\x00B"},    // NUL
      {"\t\r\n\x7f", "\\x09\\x0d\\x0a\\x7f"},      // layout and DEL
      {"CAF\x90.SCR", "CAF\\x90.SCR"},             // a byte that is DCS on an 8-bit terminal
      {"\x9bm", "\\x9bm"},                         // CSI as one byte
      {"\xc2\x9bm", "\\xc2\\x9bm"},                // CSI as UTF-8
      {"caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x8e\xb5",
       "caf\xc3\xa9 \xe2\x94\x80 \xf0\x9f\x8e\xb5"},  // UTF-8 stays
      {"\xc2\xa0\xe9t\xe9", "\xc2\xa0\xe9t\xe9"},     // no-break space; Latin-1 letters
      {"\xc3", "\xc3"},                               // a sequence cut short: a byte as it is
      {"\xe2\x1b[m", "\xe2\\x1b[m"},                  // ... whose next byte is a control
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControls(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace pav
