// SPDX-License-Identifier: MIT
// The framed pick list behind every menu and list of the authoring
// program: a box with a shadow under the text cursor, a highlight bar moved
// by the keyboard, first-letter search, and a scroll bar for lists longer
// than the box.  It works modally (mode 0: keys until Enter or Escape) or by
// polling (one key per call, so the caller sees keys it handles itself,
// such as Left and Right).
//
// One MenuState serves every list of a program: opening a list discards
// what the previous one had saved, and a close restores the region of the
// most recently opened list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace pav {

struct MenuColours {
  uint8_t frame = 0x70, items = 0x70, highlight = 0x0F;
};

struct MenuState {
  std::vector<uint16_t> saved;  // box and shadow, packed rows
  bool hasSaved = false;
  int savedTop = 0, savedLeft = 0, savedBottom = 0, savedRight = 0;
  int firstRow = 0, lastRow = 0;  // rows of the first and last visible entry
  int left = 0, right = 0;        // the box's edge columns
  int visible = 0, count = 0;
  int offset = 0;  // entries scrolled off the top
  bool scrolling = false;
  int highlightRow = 0, thumbRow = 0;  // 0 before the first
};

// MenuMode values.
inline constexpr int16_t kMenuModal = 0, kMenuOpen = 1, kMenuRedraw = 2, kMenuPoll = 3,
                         kMenuEnded = 4, kMenuClose = 5;

// items: entries 1..n (entry 0 is not shown; "-" is a separator, drawn as a
// line and replaced by it in the list).  selected: in the entry to start
// on, out the one chosen.  key: out the key read by this call (empty when
// none).  bottomLimit: the entries end above this row (0: the screen's last
// row minus one).
void VerticalMenu(Console& con, MenuState& state, std::vector<std::string>& items,
                  int16_t& selected, int width, int bottomLimit, std::string& key,
                  int16_t& mode, const MenuColours& colours);

// Limits the mouse pointer to the rectangle of cells.
void SetMouseRange(Console& con, int top, int left, int bottom, int right);
// The size of a text cell in the mouse driver's units.
struct MouseCell {
  int width = 8, height = 8;
};
MouseCell MouseCellSize(Console& con);

// From the text cursor's cell down: for each of rows entries from
// items[first], the characters start..start + width - 1 (blanks past its
// end) in one row.  attr -1 (low byte 255) keeps the screen's attributes;
// page -1 is the active page.
void PrintRowsAtCursor(Console& con, const std::vector<std::string>& items, int first, int rows,
                       int start, int width, int attr, int page);

}  // namespace pav
