// SPDX-License-Identifier: MIT
// The help screen's text as its table holds it: the box's edges, the two
// pages with the sign of the other one, and the blank rows never shown.
#include "authoring/editor/help_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pav {
namespace {

TEST(DeskHelpText, TheTableHoldsTheBoxAndItsTwoPages) {
  std::vector<uint8_t> buffer(kHelpTextBytes + 3, '#');
  CopyHelpText(buffer);
  EXPECT_EQ(buffer[kHelpTextBytes], '#') << "1938 bytes, not more";
  auto row = [&](int r) { return std::string(buffer.begin() + 57 * r, buffer.begin() + 57 * (r + 1)); };
  EXPECT_EQ(row(0), "\xC9" + std::string(23, '\xCD') + "\xB5 Help \xC6" + std::string(24, '\xCD') + "\xBB");
  EXPECT_EQ(row(1), "\xBA Home/End        - Move cursor to start/end of line    \xBA");
  EXPECT_EQ(row(8), "\xBA Escape          - Exit edit window                    \x12");
  EXPECT_EQ(row(9), "\xC8" + std::string(13, '\xCD') + "\xB5 Press Escape to exit help \xC6" +
                        std::string(13, '\xCD') + "\xBC");
  EXPECT_EQ(row(10), "\xBA" + std::string(55, ' ') + "\xBA");
  EXPECT_EQ(row(16), "\xBA Use Shift-Ins to paste the block at a new location.   \xBA");
  EXPECT_EQ(row(17), "\xBA" + std::string(55, ' ') + "\x12");
  EXPECT_EQ(row(33), std::string(57, ' '));
}

}  // namespace
}  // namespace pav
