// SPDX-License-Identifier: MIT
// The terminal modes the command switched on, as the terminal has them.
//
// The copy draws its box into a terminal whose modes the command chose,
// gives the terminal back when the session ends and takes it again after
// a stop; for all three it must know what the command left on.  The
// output guard (guard.h) reads every control sequence the command writes
// and keeps this record up to date, on the copy's own thread, so that it
// says exactly what the terminal has been sent so far.
//
// Input modes: cursor keys and keypad in application mode, mouse reports
// and their encodings, focus reports, bracketed paste.  Display modes:
// the alternate screen, a hidden cursor, reverse screen, origin mode and
// the scroll region, insert mode, and the character sets (what G0 and G1
// hold and which of them is in use).  The hidden pen (SGR 8) is followed
// too, for the screen model, which has none of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pav {

// A CSI sequence's parameters: each with its sub-parameters (ESC [ 38:2:1:2:3 m
// is one parameter of five numbers); a missing number is -1.
using CsiParams = std::vector<std::vector<long>>;
CsiParams ParseCsiParams(const std::string& text);

// Mouse reports and their encodings, as bits of TerminalModes::mouse, each
// the private mode number that switches it.
inline constexpr int kMouseModes[] = {9, 1000, 1001, 1002, 1003, 1005, 1006, 1015, 1016};

// What DECSC saves of these modes with the cursor, and DECRC restores.
struct CursorModes {
  bool origin = false;
  bool conceal = false;
  bool shifted = false;  // G1 is in use (SO)
  std::string g0 = "B";  // the final (and intermediates) that designated it
  std::string g1;        // "" while never designated
  bool operator==(const CursorModes&) const = default;
};

struct TerminalModes {
  bool cursorKeys = false, keypad = false;
  uint16_t mouse = 0;  // bit i: kMouseModes[i] is on
  bool focus = false, paste = false;
  bool altScreen = false, cursorHidden = false, reverse = false;
  bool leftRightMargins = false;  // DECLRMM: ESC [ s sets margins, saves nothing
  bool insert = false;
  int top = 0, bottom = 0;  // the scroll region's rows from 1; 0: the screen's edge
  CursorModes cursor;       // origin mode, the hidden pen and the character sets now
  CursorModes saved;        // what DECSC saved of them
  bool operator==(const TerminalModes&) const = default;
};

// The effects of a control sequence on the modes: a CSI sequence (its
// leader, parameters, intermediates and final byte) and a plain escape
// (intermediates and final).
void ApplyCsi(TerminalModes& m, const std::string& leader, const CsiParams& params,
              const std::string& intermediates, char final);
void ApplyEscape(TerminalModes& m, const std::string& intermediates, char final);
// SO and SI.
void ApplyShift(TerminalModes& m, bool shifted);
// The terminal was resized: like the terminals, the region is the screen.
void ApplyResize(TerminalModes& m);

// The bytes that switch off what the command switched on and left on, for
// giving the terminal back: mouse reports, focus reports, bracketed paste,
// the alternate screen, a hidden cursor, reverse screen, the scroll region,
// origin and insert mode, another character set; cursor keys and keypad
// are always put back in normal mode.
std::string UndoModesBytes(const TerminalModes& m);
// The bytes that switch them on again when the copy goes on after a stop.
std::string ResumeModesBytes(const TerminalModes& m);

// The bytes that put the terminal into the modes the box is drawn in
// (origin and insert mode off, ASCII in use), and those that set the
// command's modes back afterwards, with its cursor at row, col (from 0,
// counted from the screen's top left) where origin mode moved it.
std::string KnownModesBytes(const TerminalModes& m);
std::string SetBackModesBytes(const TerminalModes& m, int row, int col);

}  // namespace pav
