// SPDX-License-Identifier: MIT
#include "machine/shell_quote.h"

namespace pav {

// Wraps a text in single quotes: it's becomes 'it'\''s', an empty text becomes ''.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace pav
