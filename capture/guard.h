// SPDX-License-Identifier: MIT
// The command's output on its way to the screen model.
//
// The terminal gets every byte the command writes, unchanged; the model
// gets them through this guard, which reads them as the model's parser
// does (libvterm's rules for where an escape, a control sequence or a
// string starts and ends) and does two things with them.
//
// It mends what the model gets wrong:
// - libvterm 0.1.4 carries out ESC [ n b (repeat the last character) by
//   stepping over the last character's width, and spins for ever when
//   that width is 0: nothing printed yet, or a zero-width character
//   (U+200B and the like); and a wide character repeated up to the right
//   margin is written past it.  A repeat reaches the model only after a
//   character that surely takes one cell; any other is dropped.
// - It has no hidden text (SGR 8): the guard gives the hidden pen the
//   model's font 8 (SGR 18), which no program uses, after every SGR.
// - Inside tmux, the outer terminal shows no reverse screen (DECSCNM) and
//   clears the screen and homes the cursor on the 132-column switch
//   (DECCOLM), while libvterm reverses every cell and ignores the switch:
//   the guard makes the model do what tmux does.  Other terminals (xterm's
//   defaults) show reverse screen and ignore the switch, as libvterm does.
// - It writes past its arrays for CSI sequences of more than 16 numbers,
//   for a wide character in a terminal of one column, for a scroll region
//   below a screen resized smaller (model.cpp) and for a C1 control written
//   as UTF-8 in insert mode: such output reaches it in pieces it takes, or
//   not at all.  A character of several bytes reaches it whole, or as
//   U+FFFD when something breaks it off.
// - A control sequence longer than any real one is not passed on.
//
// And it follows the terminal's modes (modes.h) as each sequence passes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "capture/modes.h"

namespace pav {

enum class OuterTerminal { Xterm, Tmux };

// The outer terminal's kind from TERM and TMUX.
OuterTerminal OuterTerminalOf(const char* term, const char* tmux);

enum class GuardState { Ground, Csi, String };
enum class CsiPart { Leader, Params, Intermediates };

struct OutputGuard {
  OuterTerminal outer = OuterTerminal::Xterm;
  TerminalModes modes;

  GuardState state = GuardState::Ground;
  bool inEscape = false;      // after ESC (in any state)
  std::string escape;         // the escape being read, passed on once it ends
  std::string intermediates;  // of the escape or CSI sequence being read
  CsiPart part = CsiPart::Leader;
  std::string csi;            // the whole CSI sequence read so far
  std::string leader, params;
  std::string controls;       // C0 controls met inside it (carried out where they stand)
  bool overlong = false;      // too long to pass on: dropped whole

  // The last character printed surely takes one cell.
  bool repeatable = false;
  int utf8Left = 0;  // continuation bytes still to come
  uint32_t utf8Code = 0;
  std::string utf8Pending;  // the character's bytes so far, passed on once it is whole
};

// Appends to `out` the bytes the model is to get for `bytes`.
void GuardOutput(OutputGuard& g, std::string_view bytes, std::string& out);

// Whether a code point surely takes one cell, no more and no less, in any
// width table (libvterm's, the terminal's): letters, signs, box drawing.
// Marks, format characters, wide characters and what is not listed do not.
bool SurelyOneCell(uint32_t code);

}  // namespace pav
