// SPDX-License-Identifier: MIT
// The pick list: opening (save, draw box, entries, scroll bar and shadow),
// the highlight bar and thumb, the redraw of scrolled entries, one key's
// handling, and the close.
#include "authoring/dialogs/vertical_menu.h"

#include "authoring/dialogs/cursor.h"
#include "console/keys.h"
#include "console/queries.h"
#include "console/slices.h"

namespace pav {

namespace {

// Fills a separator entry, and as an entry's first character tells MoveUp and MoveDown to pass
// over it.
constexpr uint8_t kSeparator = 196;
constexpr uint8_t kShadowAttr = 8;

// Gives 0 for an index outside the list and for an empty entry, so callers need no check of their
// own.
uint8_t FirstChar(const std::vector<std::string>& items, int k) {
  if (k < 0 || size_t(k) >= items.size() || items[size_t(k)].empty()) return 0;
  return uint8_t(items[size_t(k)][0]);
}

// Entries count from 1 and index 0 is not looked at: {"", "Load", "Save", ""} gives 2. Empty
// entries in the middle still count.
int LastNonEmptyEntry(const std::vector<std::string>& items) {
  for (size_t k = items.size(); k-- > 1;) {
    if (!items[k].empty()) return int(k);
  }
  return 0;
}

// The frame colour with foreground and background exchanged, no intensity.
uint8_t ScrollAttr(const MenuColours& c) {
  // A frame of 0x1F gives 7 * 16 + 1 = 0x71.
  return uint8_t(((c.frame % 16) & 7) * 16 + c.frame / 16);
}

std::string Fit(const std::string& text, int width) {
  std::string s = text.substr(0, size_t(width > 0 ? width : 0));
  s.resize(size_t(width > 0 ? width : 0), ' ');
  return s;
}

// Moves the bar and the thumb, repainting only what changed. The list shows entries offset + 1
// onwards from firstRow, so with firstRow 5 and offset 3 entry 4 is on row 5.
void Highlight(Console& con, MenuState& s, int selected, int width, const MenuColours& c) {
  int row = selected + s.firstRow - s.offset - 1;
  // A highlightRow of 0 means no bar has been drawn yet, so there is no old row to give its
  // colours back.
  if (s.highlightRow != 0 && s.highlightRow != row) {
    SetAttrRect(con, s.highlightRow, s.left + 1, s.highlightRow, s.left + width + 2, c.items);
  }
  SetAttrRect(con, row, s.left + 1, row, s.left + width + 2, c.highlight);
  s.highlightRow = row;
  // The division needs more than one entry, and the thumb needs a row between the two arrows.
  if (s.scrolling && s.count > 1 && s.visible >= 3) {
    // The thumb runs from the row under the upper arrow to the row above the lower one. With
    // firstRow 5, 10 rows and 20 entries, entry 1 gives row 6 and entry 20 gives 6 + 140 / 19 =
    // 13, just above the arrow on row 14.
    int thumb = s.firstRow + 1 + int((int32_t(selected) * (s.visible - 3)) / (s.count - 1));
    if (thumb != s.thumbRow) {
      MouseHide(con);
      if (s.thumbRow != 0) PutCell(con, s.thumbRow, s.right, 178, ScrollAttr(c));
      PutCell(con, thumb, s.right, 8, c.frame);
      MouseShow(con);
      s.thumbRow = thumb;
    }
  }
  LocateCursor(con, row, s.left + 2);
}

// The rows show entries offset + 1 to offset + visible. With offset 3 and 5 rows these are 4 to 8;
// selecting 3 makes the offset 2, and selecting 10 makes it 5.
void BringIntoView(MenuState& s, int selected) {
  if (selected <= s.offset) s.offset = selected - 1;
  if (selected > s.visible + s.offset) s.offset = selected - s.visible;
  if (s.offset < 0) s.offset = 0;
}

void Redraw(Console& con, MenuState& s, const std::vector<std::string>& items, int selected,
            int width, const MenuColours& c) {
  // The offset must be settled before the rows are printed from it, and the cursor placed first
  // because PrintRowsAtCursor starts where it stands.
  BringIntoView(s, selected);
  LocateCursor(con, s.firstRow, s.left + 2);
  // The attribute -1 changes characters only, so the bar's colours stay on their old row until
  // Highlight moves them.
  PrintRowsAtCursor(con, items, s.offset + 1, s.visible, 1, width, -1, -1);
  Highlight(con, s, selected, width, c);
}

// A horizontal edge: its corners with width + 2 double lines between.
std::string Edge(uint8_t leftCorner, int width, uint8_t rightCorner) {
  return std::string(1, char(leftCorner)) + std::string(size_t(width + 2), char(205)) +
         std::string(1, char(rightCorner));
}

void DrawBox(Console& con, MenuState& s, std::vector<std::string>& items, int width,
             const MenuColours& c) {
  MouseHide(con);
  PrintAt(con, Edge(201, width, 187), s.firstRow - 1, s.left, c.frame);
  for (int r = s.firstRow; r <= s.lastRow; ++r) {
    size_t k = size_t(r - s.firstRow + 1 + s.offset);
    // The line is written into the caller's list, not just drawn, because the movement keys
    // recognise a separator by its first character.
    if (k < items.size() && items[k] == "-") items[k] = std::string(size_t(width), char(kSeparator));
    PrintAt(con, std::string(1, char(186)) + " ", r, s.left, c.frame);
    PrintAt(con, Fit(k < items.size() ? items[k] : "", width + 1), r, s.left + 2, c.items);
    if (!s.scrolling) {
      PutCell(con, r, s.right, 186, c.frame);
    } else {
      // Arrows at both ends of the bar and a shaded track between; Highlight puts the thumb on it
      // afterwards.
      uint8_t edge = r == s.firstRow ? 24 : (r == s.lastRow ? 25 : 178);
      PutCell(con, r, s.right, edge, ScrollAttr(c));
    }
  }
  PrintAt(con, Edge(200, width, 188), s.lastRow + 1, s.left, c.frame);
  // The shadow recolours what is already there: two columns on the right from the first entry's
  // row down, and one row below, set in by two columns.
  SetAttrRect(con, s.firstRow, s.right + 1, s.lastRow + 1, s.right + 2, kShadowAttr);
  SetAttrRect(con, s.lastRow + 2, s.left + 2, s.lastRow + 2, s.right + 2, kShadowAttr);
  MouseShow(con);
}

// The cursor gives the box's top left corner. From row 3, column 10, five entries of width 12 take
// rows 4 to 8, with the right edge in column 25.
void Open(Console& con, MenuState& s, std::vector<std::string>& items, int16_t& selected,
          int width, int bottomLimit, const MenuColours& c) {
  VideoInfo video = VideoState(con);
  SetMouseRange(con, 1, 1, video.rows, 80);
  if (bottomLimit == 0) bottomLimit = video.rows - 1;
  // Keeps a row for the shadow under the bottom edge: on 25 rows the limit is 24, so entries end
  // at 23 at the latest, the edge is on 24 and the shadow on 25.
  bottomLimit = MinOf(bottomLimit, video.rows - 1);
  s.count = LastNonEmptyEntry(items);
  s.firstRow = CursorRow(con) + 1;
  s.left = CursorCol(con);
  s.lastRow = s.firstRow + s.count - 1;
  s.scrolling = false;
  if (s.lastRow >= bottomLimit) {
    s.scrolling = true;
    s.lastRow = bottomLimit - 1;
  }
  s.visible = s.lastRow - s.firstRow + 1;
  s.right = s.left + width + 3;
  // The saved area covers the frame and the shadow, hence two more rows below the entries and two
  // more columns on the right. It must be saved before DrawBox changes the screen.
  s.savedTop = s.firstRow - 1;
  s.savedLeft = s.left;
  s.savedBottom = s.lastRow + 2;
  s.savedRight = s.right + 2;
  int cells = MaxOf(0, (s.savedBottom - s.savedTop + 1)) * MaxOf(0, (s.savedRight - s.savedLeft + 1));
  s.saved.assign(size_t(cells), 0);
  SaveRect(con, s.savedTop, s.savedLeft, s.savedBottom, s.savedRight, s.saved);
  s.hasSaved = true;
  if (selected <= 0 || selected > s.count) selected = 1;
  s.offset = 0;
  if (selected > s.visible + s.offset) s.offset = selected - s.visible;
  // Forgets the rows of an earlier opening; otherwise Highlight would recolour a row of the old
  // box.
  s.highlightRow = 0;
  s.thumbRow = 0;
  DrawBox(con, s, items, width, c);
  Highlight(con, s, selected, width, c);
}

void Close(Console& con, MenuState& s) {
  // Makes a second close harmless to the screen, as the saved cells go back only once.
  if (!s.hasSaved) return;
  RestoreRect(con, s.savedTop, s.savedLeft, s.savedBottom, s.savedRight, s.saved);
  s.saved.clear();
  s.hasSaved = false;
}

// The next entry after the selected one that starts with the letter, from
// the top again when needed; 0 when none.
int SearchLetter(const std::vector<std::string>& items, const MenuState& s, int selected,
                 uint8_t capital) {
  uint8_t small = (capital >= 'A' && capital <= 'Z') ? uint8_t(capital + 32) : capital;
  auto matches = [&](int k) { return FirstChar(items, k) == capital || FirstChar(items, k) == small; };
  int from = selected >= s.count ? 1 : selected + 1;
  for (int k = from; k <= s.count; ++k) {
    if (matches(k)) return k;
  }
  // Starts over from the top and may come back to the selected entry itself: from 3 of 5 the order
  // is 4, 5, 1, 2, 3. With entry 1 selected the first pass has already seen the rest.
  if (selected != 1) {
    for (int k = 1; k <= s.count; ++k) {
      if (matches(k)) return k;
    }
  }
  return 0;
}

// With the bar on the top row the offset falls with each step, separators included, so the bar
// stays on that row. If a skipped separator carries the selection past the edge from further down,
// Redraw brings it into view. Only a list that does not scroll wraps to its last entry.
void MoveUp(MenuState& s, const std::vector<std::string>& items, int16_t& selected) {
  int arrivalRow = s.highlightRow;
  if (selected > 1) {
    do {
      --selected;
      if (arrivalRow - 1 < s.firstRow && s.offset > 0) --s.offset;
    } while (selected > 1 && FirstChar(items, selected) == kSeparator);
  } else if (!s.scrolling) {
    selected = int16_t(s.count);
  }
}

// The mirror of MoveUp: the offset grows with each step once the bar stands on the last row.
void MoveDown(MenuState& s, const std::vector<std::string>& items, int16_t& selected) {
  int arrivalRow = s.highlightRow;
  if (selected < s.count) {
    do {
      ++selected;
      if (arrivalRow + 1 > s.lastRow) ++s.offset;
    } while (selected < s.count && FirstChar(items, selected) == kSeparator);
  } else if (!s.scrolling) {
    selected = 1;
  }
}

// The entry on the highlight bar's row after the list scrolled.
int16_t EntryOnHighlightRow(const MenuState& s) {
  // Highlight's row formula solved for the entry: row 7 with firstRow 5 and offset 10 is entry 13.
  // Paging uses it to keep the bar on its screen row.
  return int16_t(s.highlightRow - s.firstRow + s.offset + 1);
}

// Acts on one key; true when it was Enter or Escape.
bool HandleKey(Console& con, MenuState& s, std::vector<std::string>& items, int16_t& selected,
               int width, std::string& key, const MenuColours& c) {
  if (key.size() == 1 && (key[0] == 13 || key[0] == 27)) return true;
  if (key.size() == 1 && uint8_t(key[0]) >= 33 && uint8_t(key[0]) <= 122) {
    // Changes the caller's key too, so a typed letter is handed back as a capital.
    if (key[0] >= 'a' && key[0] <= 'z') key[0] = char(key[0] - 32);
    int found = SearchLetter(items, s, selected, uint8_t(key[0]));
    if (found != 0) {
      selected = int16_t(found);
      if (selected > s.offset + s.visible) {
        s.offset = selected - s.visible;
        Redraw(con, s, items, selected, width, c);
      } else if (selected <= s.offset) {
        s.offset = selected - 1;
        Redraw(con, s, items, selected, width, c);
      }
    }
    Highlight(con, s, selected, width, c);
    return false;
  }
  if (key.size() != 2 || key[0] != '\0') return false;
  if (IsExtendedKey(key, kScanUp) || IsExtendedKey(key, kScanDown)) {
    // Must be worked out before the move changes selected. At either end no redraw is needed: a
    // scrolling list stays put, and one that wraps is wholly in view.
    bool moved = IsExtendedKey(key, kScanUp) ? selected > 1 : selected < s.count;
    if (IsExtendedKey(key, kScanUp)) {
      MoveUp(s, items, selected);
    } else {
      MoveDown(s, items, selected);
    }
    if (moved) Redraw(con, s, items, selected, width, c);
  } else if (IsExtendedKey(key, kScanPgUp)) {
    if (s.offset > 0) {
      s.offset = MaxOf(s.offset - s.visible, 0);
      selected = EntryOnHighlightRow(s);
      Redraw(con, s, items, selected, width, c);
    }
  } else if (IsExtendedKey(key, kScanPgDn)) {
    // The last page is always a full one: with 20 entries and 8 rows the offset goes 0, 8, 12. A
    // list that fits has as many rows as entries and stays at 0.
    s.offset = s.offset + 2 * s.visible < s.count ? s.offset + s.visible : s.count - s.visible;
    selected = EntryOnHighlightRow(s);
    Redraw(con, s, items, selected, width, c);
  } else if (IsExtendedKey(key, kScanHome)) {
    selected = 1;
    s.offset = 0;
    Redraw(con, s, items, selected, width, c);
  } else if (IsExtendedKey(key, kScanEnd)) {
    selected = int16_t(s.count);
    s.offset = s.count - s.visible;
    Redraw(con, s, items, selected, width, c);
  }
  Highlight(con, s, selected, width, c);
  return false;
}

}  // namespace

// A modal call keeps reading keys until Enter or Escape and then closes the box. In the other
// modes a call handles at most one key and returns, so the caller calls again with the same state
// and finally with kMenuClose.
void VerticalMenu(Console& con, MenuState& s, std::vector<std::string>& items, int16_t& selected,
                  int width, int bottomLimit, std::string& key, int16_t& mode,
                  const MenuColours& c) {
  if (mode == kMenuClose) {
    Close(con, s);
    return;
  }
  // A menu that has ended opens anew when it is called again without a change of mode.
  if (mode == kMenuEnded) mode = kMenuOpen;
  if (mode == kMenuModal || mode == kMenuOpen) {
    Open(con, s, items, selected, width, bottomLimit, c);
  } else if (mode == kMenuRedraw) {
    Redraw(con, s, items, selected, width, c);
  }
  for (;;) {
    if (mode != kMenuModal) mode = kMenuPoll;
    key = ReadKey(con);
    if (key.empty()) {
      WaitForInput(con, -1);
      if (mode == kMenuModal) continue;
      return;
    }
    if (HandleKey(con, s, items, selected, width, key, c)) {
      if (mode == kMenuModal) {
        Close(con, s);
      } else {
        // The box stays on the screen here; the caller learns from the mode that the choice is
        // over and from key whether it was Enter or Escape.
        mode = kMenuEnded;
      }
      ShowCursor(con);
      return;
    }
    if (mode != kMenuModal) return;
  }
}

// Rows are 7 units high only on an EGA or VGA with more than 43 rows
// under a DOS of version 10 or later.
MouseCell MouseCellSize(Console& con) {
  MouseCell cell;
  if (VideoState(con).columns == 40) cell.width = 16;
  // Asks the video BIOS for EGA information; an adapter without that function leaves BL at 0x10.
  Regs ega = MakeRegs(0x1200, 0x0010);
  VideoBios(*con.m, ega);
  bool egaAnswers = ega.bl() != 0x10;
  // The BIOS keeps the number of rows less one in this byte, so above 42 means more than 43 rows.
  if (!MonochromeTest(con) && egaAnswers && PeekByte(con, 0x40, 0x84) > 42 &&
      DosVersion(con) / 100 >= 10) {
    cell.height = 7;
  }
  return cell;
}

void SetMouseRange(Console& con, int top, int left, int bottom, int right) {
  if (!con.mousePresent) return;
  MouseCell cell = MouseCellSize(con);
  // Functions 7 and 8 set the horizontal and vertical limits in mouse units from 0, while the
  // arguments are cells from 1: with cells 16 wide, column 40 becomes 624.
  Regs horizontal = MakeRegs(7, 0, uint16_t((left - 1) * cell.width), uint16_t((right - 1) * cell.width));
  MouseDriverCall(*con.m, horizontal);
  Regs vertical = MakeRegs(8, 0, uint16_t((top - 1) * cell.height), uint16_t((bottom - 1) * cell.height));
  MouseDriverCall(*con.m, vertical);
}

// Prints entries first to first + rows - 1, each from its character start, counted from 1. Short
// or absent entries are filled with blanks, which wipes out the text that stood there before the
// list scrolled.
void PrintRowsAtCursor(Console& con, const std::vector<std::string>& items, int first, int rows,
                       int start, int width, int attr, int page) {
  (void)page;  // the program draws on the active page only
  int row = CursorRow(con), col = CursorCol(con);
  bool keepAttr = (attr & 0xFF) == 0xFF;
  for (int i = 0; i < rows; ++i) {
    size_t k = size_t(first + i);
    const std::string empty;
    // The signed test comes first because a negative index has already turned into a huge size_t
    // in k.
    const std::string& text = first + i >= 0 && k < items.size() ? items[k] : empty;
    for (int j = 0; j < width; ++j) {
      size_t at = size_t(start - 1 + j);
      uint8_t ch = start - 1 + j >= 0 && at < text.size() ? uint8_t(text[at]) : ' ';
      if (keepAttr) {
        PutChar(con, row + i, col + j, ch);
      } else {
        PutCell(con, row + i, col + j, ch, uint8_t(attr));
      }
    }
  }
  PaceDraw(*con.m, rows * MaxOf(width, 0));
}

}  // namespace pav
