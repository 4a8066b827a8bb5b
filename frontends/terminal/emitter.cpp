// SPDX-License-Identifier: MIT
// Cursor moves chosen by length, pen changes of only what differs, glyphs
// in UTF-8.
#include "frontends/terminal/emitter.h"

#include <algorithm>

#include "frontends/cp437.h"

namespace pav {

namespace {

// A count of 1 is the default and is left out: Csi(1, 'C') is "\x1b[C", Csi(12, 'C') is
// "\x1b[12C".
std::string Csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) AppendNumber(s, n);
  s += final;
  return s;
}

// A blank without underline shows neither foreground nor blink, so a pen that differs only in
// those can still write it.
bool NeedsForeground(const TermCell& cell) { return !IsBlankGlyph(cell.ch) || cell.underline; }

size_t Digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : std::to_string(n).size(); }

// The length of Csi(n, final).
size_t CsiCost(int n) { return 3 + (n == 1 ? 0 : Digits(n)); }

}  // namespace

void AppendNumber(std::string& s, int n) { s += std::to_string(n); }

// Starts from the absolute move, which works from anywhere, and replaces it only by something
// strictly shorter. From row 4, column 10 to column 12 the absolute move takes 7 bytes
// ("\x1b[5;13H"), the column move 5 ("\x1b[13G") and the relative one 4 ("\x1b[2C"), which wins.
std::string MoveBytes(TermPlace from, TermPlace to) {
  const int r0 = from.row, c0 = from.col, r = to.row, c = to.col;
  if (r0 >= 0 && c0 >= 0 && from == to) return "";
  std::string best = "\x1b[";
  if (r != 0 || c != 0) AppendNumber(best, r + 1);
  if (c != 0) {
    best += ';';
    AppendNumber(best, c + 1);
  }
  best += 'H';
  // Relative moves need a known starting place.
  if (r0 < 0 || c0 < 0) return best;
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (r0 == r) {
    if (c == c0) return "";
    if (c > c0) consider(Csi(c - c0, 'C'));
    // Up to three backspaces are no longer than the sequence: three take 3 bytes, "\x1b[3D" takes
    // 4.
    if (c < c0) consider(c0 - c <= 3 ? std::string(size_t(c0 - c), '\b') : Csi(c0 - c, 'D'));
    consider(Csi(c + 1, 'G'));
  } else if (c0 == c) {
    consider(r > r0 ? Csi(r - r0, 'B') : Csi(r0 - r, 'A'));
  }
  return best;
}

// Makes the choices of MoveBytes by length alone, without building strings. The two must change
// together, or plans are made on costs that the output does not have.
size_t MoveCost(TermPlace from, TermPlace to) {
  const int r0 = from.row, c0 = from.col, r = to.row, c = to.col;
  if (r0 >= 0 && c0 >= 0 && from == to) return 0;
  size_t best = 3 + (r != 0 || c != 0 ? Digits(r + 1) : 0) + (c != 0 ? 1 + Digits(c + 1) : 0);
  if (r0 < 0 || c0 < 0) return best;
  if (r0 == r) {
    if (c == c0) return 0;
    if (c > c0) best = std::min(best, CsiCost(c - c0));
    if (c < c0) best = std::min(best, c0 - c <= 3 ? size_t(c0 - c) : CsiCost(c0 - c));
    best = std::min(best, CsiCost(c + 1));
  } else if (c0 == c) {
    best = std::min(best, CsiCost(r > r0 ? r - r0 : r0 - r));
  }
  return best;
}

void MoveTo(Emitter& e, int row, int col) {
  e.out += MoveBytes({e.shown.row, e.shown.col}, {row, col});
  e.shown.row = row;
  e.shown.col = col;
}

bool PenFits(const TermPen& pen, const TermCell& cell) {
  if (pen.bg != cell.bg || pen.underline != int(cell.underline)) return false;
  return !NeedsForeground(cell) || (pen.fg == cell.fg && pen.blink == int(cell.blink));
}

// Sends only the attributes that differ and updates the pen to match. Unknown pen fields are -1,
// which equals no cell value, so they count as different.
std::string PenBytes(TermPen& pen, const TermCell& cell, ColorDepth depth) {
  if (PenFits(pen, cell)) return "";
  bool unknown = pen.fg < 0 && pen.bg < 0 && pen.underline < 0 && pen.blink < 0;
  std::string out = "\x1b[";
  size_t start = out.size();
  auto add = [&out, start](std::string_view p) {
    if (out.size() > start) out += ';';
    out += p;
  };
  // The reset has to come first, as it would undo anything before it. It settles underline and
  // blink; the colours stay unknown, since the terminal's defaults need not be PC colours.
  if (unknown) {
    add("0");
    pen.underline = 0;
    pen.blink = 0;
  }
  if (pen.underline != int(cell.underline)) add(cell.underline ? "4" : "24");
  // For a plain blank, foreground and blink are neither sent nor noted, so the pen still records
  // what the terminal really has.
  if (NeedsForeground(cell)) {
    if (pen.blink != int(cell.blink)) add(cell.blink ? "5" : "25");
    if (pen.fg != cell.fg) add(ColorParams(cell.fg, false, depth));
    pen.fg = cell.fg;
    pen.blink = cell.blink;
  }
  if (pen.bg != cell.bg) add(ColorParams(cell.bg, true, depth));
  pen.bg = cell.bg;
  pen.underline = cell.underline;
  out += 'm';
  return out;
}

// Follows PenBytes step by step and must stay in step with it. It changes the pen too, so a
// planner can carry it from run to run.
size_t PenCost(TermPen& pen, const TermCell& cell, ColorDepth depth) {
  if (PenFits(pen, cell)) return 0;
  size_t bytes = 2, params = 0;  // "\x1b[", then the parameters, ';' between, 'm'
  auto add = [&bytes, &params](size_t size) {
    bytes += size;
    params++;
  };
  if (pen.fg < 0 && pen.bg < 0 && pen.underline < 0 && pen.blink < 0) {
    add(1);
    pen.underline = 0;
    pen.blink = 0;
  }
  if (pen.underline != int(cell.underline)) add(cell.underline ? 1 : 2);
  if (NeedsForeground(cell)) {
    if (pen.blink != int(cell.blink)) add(cell.blink ? 1 : 2);
    if (pen.fg != cell.fg) add(ColorParams(cell.fg, false, depth).size());
    pen.fg = cell.fg;
    pen.blink = cell.blink;
  }
  if (pen.bg != cell.bg) add(ColorParams(cell.bg, true, depth).size());
  pen.bg = cell.bg;
  pen.underline = cell.underline;
  // One ';' fewer than parameters, then 'm'. A pen that does not fit adds at least one parameter,
  // so params - 1 cannot wrap. Turning on underline and blink alone gives 2 + 2 + 1 + 1 = 6 bytes,
  // "\x1b[4;5m".
  return bytes + (params - 1) + 1;
}

void SetPen(Emitter& e, const TermCell& cell) { e.out += PenBytes(e.shown.pen, cell, e.config.depth); }

std::string_view GlyphBytes(const TermCell& cell) {
  return IsBlankGlyph(cell.ch) ? std::string_view(" ") : Cp437Utf8(cell.ch);
}

// Keeps the pen and cursor up to date but not shown.cells; a caller that changes a cell notes that
// itself.
void PutGlyph(Emitter& e, const TermCell& cell) {
  SetPen(e, cell);
  e.out += GlyphBytes(cell);
  e.shown.col++;
  // Past the last column the terminal waits to wrap: the place is unclear.
  if (e.shown.col >= e.shown.geometry.cols) e.shown.row = e.shown.col = -1;
}

namespace {

// The bytes of writing again the cells from the cursor to `to`, when the
// pen fits them all and that is shorter than `limit`; 0 when not.
size_t RewriteBytes(TermPlace from, const TermPen& pen, const TermFrame& f, const TermGeometry& g, int to,
                    size_t limit) {
  int row = to / kScreenColumns, col = to % kScreenColumns;
  // Only a cursor on the same row, inside the screen and left of the target, can get there by
  // rewriting. An unknown row of -1 fails here as well.
  if (from.row != g.top + row || from.col < g.left || from.col >= g.left + col) return 0;
  size_t bytes = 0;
  for (int i = row * kScreenColumns + (from.col - g.left); i < to; ++i) {
    if (!PenFits(pen, f.cells[i])) return 0;
    bytes += GlyphBytes(f.cells[i]).size();
    // A tie goes to the move.
    if (bytes >= limit) return 0;
  }
  return bytes;
}

TermPlace PlaceOf(const TermGeometry& g, int cell) {
  return {g.top + cell / kScreenColumns, g.left + cell % kScreenColumns};
}

}  // namespace

// Must decide as GoTo does, so that the planned cost is the cost written. Two one-byte cells that
// fit the pen cost 2 bytes, against 4 for "\x1b[2C".
size_t GapCost(TermPlace from, const TermPen& pen, const TermFrame& f, const TermGeometry& g, int to) {
  size_t move = MoveCost(from, PlaceOf(g, to));
  size_t rewrite = RewriteBytes(from, pen, f, g, to, move);
  return rewrite > 0 ? rewrite : move;
}

void GoTo(Emitter& e, const TermFrame& f, const TermGeometry& g, int to) {
  TermShown& s = e.shown;
  TermPlace from{s.row, s.col}, place = PlaceOf(g, to);
  if (from == place) return;
  std::string move = MoveBytes(from, place);
  if (RewriteBytes(from, s.pen, f, g, to, move.size()) == 0) {
    MoveTo(e, place.row, place.col);
    return;
  }
  // The start is worked out once, before PutGlyph advances s.col. RewriteBytes has found that the
  // pen fits these cells, so no pen change is sent between them.
  for (int i = (to / kScreenColumns) * kScreenColumns + (s.col - g.left); i < to; ++i) PutGlyph(e, f.cells[i]);
}

}  // namespace pav
