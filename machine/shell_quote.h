// SPDX-License-Identifier: MIT
// A text as one word of a line for the command interpreter, a POSIX shell:
// in single quotes, where nothing is special, each quote in it written as
// '\'' (close, a quoted quote, open again).  The one place a name put into
// a shell's line is quoted: by RUN lines' programs, the authoring
// program's interactive interpreter and the tests' command lines.
#pragma once

#include <string>
#include <string_view>

namespace pav {

std::string ShellQuote(std::string_view text);

}  // namespace pav
