// SPDX-License-Identifier: MIT
// Cell looks, the displayed page with pointer and cursor, and the phases.
#include "frontends/screen_look.h"

#include <cmath>

#include "frontends/cp437.h"
#include "frontends/palette.h"

namespace pav {

namespace {

// Turns the machine's display state into a ScreenLook. ShownStateOf takes the displayed cells with
// the pointer and cursor positions, LookOfShown resolves them into cell looks, and LookOfMachine
// adds cursor shape, border and pointer flag straight from the machine. StampDisplay reads the
// same state without working out looks, to tell whether anything changed. A look only marks cells
// as blinking; InPhase applies the phase, which is derived from seconds alone.
int PointerCell(const Machine& m) {
  if (!m.mouse.installed || m.mouse.level < 0) return -1;
  int row = m.mouse.y / 8, col = m.mouse.x / 8;
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenColumns) return -1;
  return row * kScreenColumns + col;
}

// Where the cursor shows on the displayed page; false when it does not.
bool CursorOf(const Machine& m, int& row, int& col) {
  uint8_t start = m.cursorStart, end = m.cursorEnd & 0x1F;
  if ((start & 0x20) || (start & 0x1F) > end) return false;  // switched off
  int page = m.activePage & 7;
  int c = m.cursorPos[page] & 0xFF, r = m.cursorPos[page] >> 8;
  // crtStart shifts what is displayed: with 80 columns and crtStart 80, a cursor at row 1, column
  // 5 gives 85 - 80 = 5 and shows in the top row, while one in row 0 goes negative and is hidden.
  int shown = r * kScreenColumns + c - m.crtStart;
  if (c >= kScreenColumns || shown < 0 || shown >= kScreenCells) return false;
  row = shown / kScreenColumns;
  col = shown % kScreenColumns;
  return true;
}

CursorShape ShapeOf(const Machine& m) { return {uint8_t(m.cursorStart & 0x1F), uint8_t(m.cursorEnd & 0x1F)}; }

uint8_t BorderOf(const Machine& m) { return IsMonochromeAdapter(m.adapter) ? 0 : (m.border & 0x0F); }

bool PointerShown(const Machine& m) { return m.mouse.installed && m.mouse.level >= 0; }

}  // namespace

std::string RowText(std::span<const uint16_t> cells, int row) {
  std::string line;
  for (size_t i = size_t(row) * kScreenColumns, end = i + kScreenColumns; i < end && i < cells.size(); ++i) {
    uint8_t ch = cells[i] & 0xFF;
    line += IsBlankGlyph(ch) ? std::string_view(" ") : Cp437Utf8(ch);
  }
  // On a row of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

namespace {

// A colour adapter's look, apart so that the loop over a screen has it
// inline (the recorders take the look of every screen they see).
inline CellLook ColourLook(uint8_t ch, uint8_t attr, bool ice) {
  CellLook c;
  c.ch = ch;
  c.fg = attr & 0x0F;
  // For a visible character, attribute 9Eh gives background 1 and blinking, or with ice background
  // 9 and no blinking.
  c.bg = ice ? (attr >> 4) : ((attr >> 4) & 0x07);
  c.blink = (attr & 0x80) && !ice && !IsBlankGlyph(ch);
  return c;
}

}  // namespace

CellLook LookOfCell(uint8_t ch, uint8_t attr, const LookOptions& o) {
  if (!o.mono) return ColourLook(ch, attr, o.ice);
  CellLook c = MonoLookAs<CellLook>(ch, attr);
  // An underlined blank still blinks, because InPhase takes the underline away in the off phase.
  c.blink = (attr & 0x80) && !o.ice && (!IsBlankGlyph(ch) || c.underline);
  return c;
}

CellLook InPhase(const CellLook& look, bool blinkOn) {
  if (!look.blink || blinkOn) return look;
  CellLook off = look;
  off.ch = ' ';
  off.underline = false;
  return off;
}

ScreenLook LookOfCells(std::span<const uint16_t> cells, const LookOptions& o) {
  ScreenLook look;
  look.mono = o.mono;
  bool blink = false;
  for (size_t i = 0; i < look.cells.size(); ++i) {
    // Cells past the end of a short span become spaces with attribute 07h.
    uint16_t cell = i < cells.size() ? cells[i] : 0x0720;
    uint8_t ch = uint8_t(cell & 0xFF), attr = uint8_t(cell >> 8);
    CellLook& c = look.cells[i];
    c = o.mono ? LookOfCell(ch, attr, o) : ColourLook(ch, attr, o.ice);
    blink |= c.blink;
  }
  look.anyBlink = blink;
  return look;
}

ShownState ShownStateOf(const Machine& m) {
  ShownState s;
  s.cells = DisplayedCells(m);
  s.pointer = PointerCell(m);
  s.cursorVisible = CursorOf(m, s.cursorRow, s.cursorCol);
  return s;
}

ScreenLook LookOfShown(const ShownState& s, const LookOptions& o) {
  ScreenLook look;
  if (o.pointer && s.pointer >= 0 && size_t(s.pointer) < s.cells.size()) {
    // The text-mode pointer: screen mask 77FFh, cursor mask 7700h.
    std::vector<uint16_t> cells = s.cells;
    // Cell 0741h becomes 7041h, foreground and background swapped; the AND first clears the
    // attribute's bits 3 and 7.
    cells[size_t(s.pointer)] = uint16_t((cells[size_t(s.pointer)] & 0x77FF) ^ 0x7700);
    look = LookOfCells(cells, o);
  } else {
    look = LookOfCells(s.cells, o);
  }
  look.cursorVisible = s.cursorVisible;
  look.cursorRow = s.cursorRow;
  look.cursorCol = s.cursorCol;
  return look;
}

ScreenLook LookOfMachine(const Machine& m, const LookOptions& o) {
  ScreenLook look = LookOfShown(ShownStateOf(m), o);
  look.cursorShape = ShapeOf(m);
  look.border = BorderOf(m);
  look.pointerShown = PointerShown(m);
  return look;
}

bool StampDisplay(DisplayStamp& s, const Machine& m, const LookOptions& o) {
  DisplayStamp now;
  now.taken = true;
  DisplayedCellsInto(m, now.cells);
  now.pointer = PointerCell(m);
  // CursorOf leaves row and column alone when the cursor is hidden, so moving a hidden cursor does
  // not change the stamp.
  now.cursorVisible = CursorOf(m, now.cursorRow, now.cursorCol);
  now.cursorShape = ShapeOf(m);
  now.border = BorderOf(m);
  now.pointerShown = PointerShown(m);
  now.options = o;
  if (now == s) return true;
  s = now;
  return false;
}

LookOptions LookFor(const Machine& m) {
  LookOptions o;
  o.mono = IsMonochromeAdapter(m.adapter);
  return o;
}

ScreenPhase PhaseAt(double seconds) {
  ScreenPhase ph;
  ph.blinkOn = BlinkOnAt(seconds);
  ph.cursorOn = long(std::floor(seconds / kCursorHalfPeriod)) % 2 == 0;
  return ph;
}

bool BlinkOnAt(double seconds) {
  return long(std::floor(seconds / kBlinkHalfPeriod)) % 2 == 0;
}

// The result is an index, not a time: the change comes at that many half periods, and exactly on a
// change it names the following one.
long NextBlinkChange(double seconds) { return long(std::floor(seconds / kBlinkHalfPeriod)) + 1; }

double SecondsToPhaseChange(double seconds, bool cursor) {
  double half = cursor ? kCursorHalfPeriod : kBlinkHalfPeriod;
  // Exactly on a change fmod gives 0, so the answer is a whole half period and not zero.
  return half - std::fmod(seconds, half);
}

}  // namespace pav
