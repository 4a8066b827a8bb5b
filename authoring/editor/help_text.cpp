// SPDX-License-Identifier: MIT
// The editor's help text: 34 rows of 57 characters kept as data.  The help
// box shows rows 0 to 17 (two pages of eight rows between a title row and
// a closing row); rows 18 to 33 are copied with the rest and never shown,
// so they are blank.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "authoring/editor/help_text.h"

namespace pav {

namespace {

constexpr char kTopLeft = char(201), kTopRight = char(187), kBottomLeft = char(200),
               kBottomRight = char(188), kHorizontal = char(205), kVertical = char(186),
               kTitleOpen = char(181), kTitleClose = char(198), kMorePages = char(18);

constexpr std::array<std::string_view, 8> kPage1 = {
    " Home/End        - Move cursor to start/end of line    ",
    " Ctrl-Home/End   - Move cursor to top/bottom of screen ",
    " PgUp/PgDn       - Display previous/next page          ",
    " Ctrl-PgUp/PgDn  - Display first/last page             ",
    " Ctrl-Left/Right - Move cursor by whole words          ",
    " Ctrl-Y          - Delete the current line             ",
    " Ctrl-N          - Insert a new line above             ",
    " Escape          - Exit edit window                    ",
};

constexpr std::array<std::string_view, 8> kPage2 = {
    "                                                       ",
    " Use the Shift-Cursor keys to begin a block operation. ",
    " To mark a column use Shift-Right and then Shift-Down. ",
    " Once a block has been marked, any key except Escape   ",
    " will capture it into the Paste buffer.  If Delete is  ",
    " pressed, the block will be captured and then deleted. ",
    " Use Shift-Ins to paste the block at a new location.   ",
    "                                                       ",
};

static_assert(std::all_of(kPage1.begin(), kPage1.end(), [](std::string_view t) { return t.size() == 55; }));
static_assert(std::all_of(kPage2.begin(), kPage2.end(), [](std::string_view t) { return t.size() == 55; }));

// A box edge: corner, run of horizontals, title between its marks, run, corner.
std::string Edge(char left, int before, std::string_view title, int after, char right) {
  std::string row(1, left);
  row.append(size_t(before), kHorizontal);
  (row += kTitleOpen) += title;
  row += kTitleClose;
  row.append(size_t(after), kHorizontal);
  return row += right;
}

std::string PageRow(std::string_view text, bool last) {
  std::string row(1, kVertical);
  row += text;
  return row += last ? kMorePages : kVertical;
}

std::string HelpTable() {
  std::string table = Edge(kTopLeft, 23, " Help ", 24, kTopRight);
  for (size_t i = 0; i < kPage1.size(); ++i) table += PageRow(kPage1[i], i + 1 == kPage1.size());
  table += Edge(kBottomLeft, 13, " Press Escape to exit help ", 13, kBottomRight);
  for (size_t i = 0; i < kPage2.size(); ++i) table += PageRow(kPage2[i], i + 1 == kPage2.size());
  table.resize(kHelpTextBytes, ' ');
  return table;
}

}  // namespace

void CopyHelpText(std::span<uint8_t> buffer) {
  static const std::string kTable = HelpTable();
  std::copy_n(kTable.begin(), std::min(buffer.size(), kTable.size()), buffer.begin());
}

}  // namespace pav
