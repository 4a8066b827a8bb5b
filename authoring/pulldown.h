// SPDX-License-Identifier: MIT
// The five pull-down menus under the menu bar: their titles, boxes and
// entries, opened by their function keys, left sideways to the neighbour
// with Left and Right (the neighbour's key dispatched next), and the chosen
// entry performed.
#pragma once

#include <span>
#include <string_view>

#include "authoring/desk.h"
#include "player/interpreter.h"

namespace pav {

// An entry either performs a command, or writes a script command into the
// current line as its keyword table entry has it: with the cursor where
// its argument goes, or, for a command without one or with the argument
// the entry gives, with Enter for the editor to go on with.
struct MenuEntry {
  std::string_view text;
  bool quote = false;                      // a double quote is appended to the text
  DeskAction (*perform)(Desk&) = nullptr;  // the command, if any
  bool afterClose = false;                 // performed once the box is closed
  const KeywordEntry* writes = nullptr;    // the script command it writes
  std::string_view argument = {};          // written with it ("1" for Sound 1)
};

struct PullDownMenu {
  uint8_t scan;            // its function key
  std::string_view title;  // on row 2
  int titleColumn;
  int width;
  int bottomLimit;
  std::span<const MenuEntry> entries;
  bool redrawAfterEntry;  // every entry ends with EditorMode 2
};

// The menus in their order for Left and Right: File, Show/Load, Effects,
// Screen, Big Font.
std::span<const PullDownMenu> PullDownMenus();

// The steps every menu follows: the title highlighted, the box polled
// until Enter or Escape (or Left and Right, which dispatch the neighbour's
// key next), the entry performed, the box closed and the title given back.
// The menu takes the keyboard: unless the entry says otherwise, the editor
// is handed no key after it.
DeskAction RunPullDownMenu(Desk& d, const PullDownMenu& menu);

}  // namespace pav
