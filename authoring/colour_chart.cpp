// SPDX-License-Identifier: MIT
#include "authoring/colour_chart.h"

#include <string>

#include "authoring/commands.h"
#include "authoring/dialogs/cursor.h"
#include "authoring/dialogs/vertical_menu.h"
#include "console/keys.h"
#include "player/keyword_table.h"
#include "console/queries.h"
#include "console/slices.h"

namespace pav {

namespace {

// Shows the 128 attribute numbers in a framed grid and runs the key and mouse loop that picks one.
// An attribute is 16 times its column plus its row, and drawing, key moves and click tests all
// rest on that mapping. ColourChart draws the box, marks the start colour, then moves the mark
// until Enter, Escape or a click ends the loop. F2 and the COLOR entry share one helper that keeps
// the last choice in the Desk record, so each starts where the other left off.
constexpr int kAttributes = 128;
constexpr uint8_t kMarker = 17, kMarkerAttr = 0x70, kEmptyMarker = 177;

struct Chart {
  Console& con;
  int row, col;  // the box's top-left corner
  uint8_t frame;
};

int GroupRow(const Chart& c, int a) { return c.row + 1 + a % 16; }
int GroupColumn(const Chart& c, int a) { return c.col + 1 + 4 * (a / 16); }

// Pads to three characters, so 7 becomes two blanks and a 7, which leaves the group's fourth cell
// for the marker. The value must stay below 1000, or the pad length would wrap round to a huge
// count.
std::string Number(int a) {
  std::string text = std::to_string(a);
  return std::string(3 - text.size(), ' ') + text;
}

void DrawBox(const Chart& c) {
  std::string edge(32, char(205));
  PrintAt(c.con, char(201) + edge + char(187), c.row, c.col, c.frame);
  std::string middle = std::string(1, char(186));
  // Eight groups of three blanks and a marker cell fill 32 columns, the width of the edge; the
  // numbers are printed over the blanks last.
  for (int g = 0; g < 8; ++g) middle += std::string(3, ' ') + char(kEmptyMarker);
  middle += char(186);
  for (int r = 1; r <= 16; ++r) PrintAt(c.con, middle, c.row + r, c.col, c.frame);
  PrintAt(c.con, char(200) + edge + char(188), c.row + 17, c.col, c.frame);
  for (int a = 0; a < kAttributes; ++a) PrintAt(c.con, Number(a), GroupRow(c, a), GroupColumn(c, a), a);
}

void Mark(const Chart& c, int a, bool on) {
  // Bit 7 makes the number blink in its own colour: 31 becomes 159.
  PrintAt(c.con, Number(a), GroupRow(c, a), GroupColumn(c, a), on ? (a | 0x80) : a);
  if (on) {
    PutCell(c.con, GroupRow(c, a), GroupColumn(c, a) + 3, kMarker, kMarkerAttr);
  } else {
    PutCell(c.con, GroupRow(c, a), GroupColumn(c, a) + 3, kEmptyMarker, c.frame);
  }
}

// The selection after a key; -1 when the key does not move it.
int Moved(int s, uint8_t scan) {
  switch (scan) {
    // Left from the first column goes to the last column one row up, so 5 gives 116; 0 has no row
    // above and wraps to 127. Right is the exact reverse.
    case kScanLeft: return s == 0 ? 127 : (s < 16 ? s + 111 : s - 16);
    case kScanRight: return s == 127 ? 0 : (s >= 112 ? s - 111 : s + 16);
    case kScanUp: return s == 0 ? 127 : s - 1;
    case kScanDown: return s == 127 ? 0 : s + 1;
    case kScanHome: return 0;
    case kScanEnd: return 127;
    case kScanPgUp: return s - s % 16;
    case kScanPgDn: return s + 15 - s % 16;
    default: return -1;
  }
}

enum class Click { None, Cancel, Pick };

// The group under the last left press, when the presses since the last
// look pick one.
Click LookAtButtons(const Chart& c, int& picked) {
  int16_t status = 0, count = 0, x = 0, y = 0;
  // The right button is asked first, so a right press cancels even when the left was pressed too.
  MousePressInfo(c.con, 2, status, count, x, y);
  if (count > 0) return Click::Cancel;
  MousePressInfo(c.con, 1, status, count, x, y);
  if (count == 0) return Click::None;
  if (count % 2 == 0) return Click::Cancel;
  MouseCell cell = MouseCellSize(c.con);
  int row = y / cell.height + 1, col = x / cell.width + 1;
  if (row < c.row + 1 || row > c.row + 16 || col < c.col + 1 || col > c.col + 32) return Click::Cancel;
  // With the box at row 5, column 18, a click at row 11, column 33 gives group 14 / 4 = 3 and row
  // offset 5, so 3 * 16 + 5 = 53.
  picked = ((col - c.col - 1) / 4) * 16 + (row - c.row - 1);
  return Click::Pick;
}

void AwaitRelease(Console& con) {
  while (MouseState(con).buttons != 0) WaitForInput(con, -1);
}

}  // namespace

void ColourChart(Console& con, int16_t& attribute, uint8_t frameAttr, int16_t& status, bool mouse) {
  Chart c{con, CursorRow(con), CursorCol(con), frameAttr};
  mouse = mouse && con.mousePresent;
  DrawBox(c);
  if (status == kChartDrawOnly) return;
  int s = attribute & 0x7F;
  Mark(c, s, true);
  if (mouse) MouseShow(con);
  for (;;) {
    std::string key = ReadKey(con);
    if (key.empty()) {
      int picked = 0;
      Click click = mouse ? LookAtButtons(c, picked) : Click::None;
      if (click == Click::None) {
        WaitForInput(con, -1);
        continue;
      }
      // The chart does not return while a button is still held down.
      AwaitRelease(con);
      status = kChartCancelled;
      if (click == Click::Pick) {
        Mark(c, s, false);
        s = picked;
        Mark(c, s, true);
        attribute = int16_t(s);
        status = kChartChosen;
      }
      break;
    }
    if (key == "\r" || key == "\x1b") {
      status = key == "\r" ? kChartChosen : kChartCancelled;
      if (key == "\r") attribute = int16_t(s);
      break;
    }
    // A movement key is a zero byte followed by its scan code; other keys give -1 and leave the
    // selection alone.
    int next = key.size() == 2 && key[0] == '\0' ? Moved(s, uint8_t(key[1])) : -1;
    if (next >= 0 && next != s) {
      Mark(c, s, false);
      s = next;
      Mark(c, s, true);
    }
  }
  if (mouse) MouseHide(con);
}

namespace {

// The chart of F2 and COLOR, at row 5, column 18, from the colour picked
// last; a chosen colour becomes the one picked last.
bool PickColour(Desk& d, bool mouse, int16_t& attr) {
  PlaceHiddenCursor(d.con, 5, 18);
  attr = d.pickedAttr;
  // Must differ from kChartDrawOnly, or the chart would return before reading a key.
  int16_t status = 0;
  ColourChart(d.con, attr, 14, status, mouse);
  if (status != kChartChosen) return false;
  d.pickedAttr = attr;
  return true;
}

}  // namespace

// F2: the editor's text colour.
DeskAction TextColourChart(Desk& d) {
  int16_t attr = 0;
  if (PickColour(d, false, attr)) d.editorWindow.TextAttr = attr;
  // Needed after Escape as well, since the chart leaves its box on the screen.
  d.editorMode = kEditorRedraw;
  return {};
}

// The Screen menu's COLOR: a chart with the mouse; the line is written
// only when a colour was chosen, and the editor goes on with Enter.
DeskAction ColorEntry(Desk& d) {
  int16_t attr = 0;
  if (PickColour(d, true, attr)) return WriteKeywordLine(d, KeywordNamed("COLOR"), std::to_string(attr));
  return {DeskAction::Enter};
}

}  // namespace pav
