// SPDX-License-Identifier: MIT
// The encoder's pieces of output: cursor moves, pen changes and glyphs,
// each appended to the bytes of a frame and noted in what the terminal
// shows, and what each would cost, so that a way of writing can be chosen
// before it is written.
#pragma once

#include <string>
#include <string_view>

#include "frontends/terminal/encoder.h"

namespace pav {

struct Emitter {
  TermShown& shown;
  const EncodeConfig& config;
  std::string out;
};

// A place on the terminal; row -1 when the terminal's cursor is not known
// to be anywhere.
struct TermPlace {
  int row = -1, col = -1;
  friend bool operator==(const TermPlace&, const TermPlace&) = default;
};

void AppendNumber(std::string& s, int n);

// The shortest sequence that moves the cursor from one place to another,
// and its length.
std::string MoveBytes(TermPlace from, TermPlace to);
size_t MoveCost(TermPlace from, TermPlace to);
void MoveTo(Emitter& e, int row, int col);

// A cell that shows nothing but its background: an erased cell looks so.
inline bool Erasable(const TermCell& cell) { return IsBlankGlyph(cell.ch) && !cell.underline; }
// The pen can write the cell as it is.
bool PenFits(const TermPen& pen, const TermCell& cell);
// The SGR sequence that takes the pen to what the cell needs ("" when it
// fits), and the pen it leaves.
std::string PenBytes(TermPen& pen, const TermCell& cell, ColorDepth depth);
// The length of that sequence, and the pen it leaves.
size_t PenCost(TermPen& pen, const TermCell& cell, ColorDepth depth);
void SetPen(Emitter& e, const TermCell& cell);

// The bytes that draw the cell's character.
std::string_view GlyphBytes(const TermCell& cell);
void PutGlyph(Emitter& e, const TermCell& cell);

// Bytes to take the cursor from `from` to screen cell `to` of the frame,
// with the pen given: a move, or the cells between written again where
// the pen fits them and that is shorter.  The cells between show the
// frame's look already.
size_t GapCost(TermPlace from, const TermPen& pen, const TermFrame& f, const TermGeometry& g, int to);
void GoTo(Emitter& e, const TermFrame& f, const TermGeometry& g, int to);

}  // namespace pav
