// SPDX-License-Identifier: MIT
// Text that came from a show (names of members, files and entries, lines
// of a script, a package's manifest), made safe to print on a terminal:
// control characters could set its title, recolour it or erase what was
// printed before, so each is shown as \xNN instead.  That is every C0
// control and DEL, and every C1 control, as a byte of its own (an 8-bit
// terminal acts on it) or as UTF-8 (some terminals act on that too).
// Everything else, a code page 437 letter or a UTF-8 character, is kept.
#pragma once

#include <string>
#include <string_view>

namespace pav {

std::string EscapeControls(std::string_view text);

}  // namespace pav
