// SPDX-License-Identifier: MIT
// Key names of the input feed that come from untrusted feeds: function-key
// names are F1..F10 (F11 and F12 are table entries); anything longer,
// however many digits it has, is no key and is typed as its characters.
#include "machine/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace pav {
namespace {

TEST(KeyNames, FunctionKeyNamesAreShortAndInRange) {
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"F1", true},           {"F10", true},       {"F12", true},
      {"C-F9", true},         {"F0", false},       {"F13", false},
      {"F99", false},         {"F010", false},     {"F9666666666", false},
      {"C-F99999999999999", false}, {"F", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyFromName(c.name).valid, c.valid) << c.name;
  }
}

}  // namespace
}  // namespace pav
