// SPDX-License-Identifier: MIT
// Terminal input as PC keys and mouse reports.
//
// The terminal frontend reads what curses gives it in bursts: characters
// and key codes, the codes known by their curses names (KEY_SRIGHT, kRIT5,
// KEY_F(25)...), never by number, because the numbers of modified keys
// differ between terminal types.  A burst is decoded here without any
// terminal: Escape followed by another key in the same burst is that key
// with Alt; escape sequences curses did not know (xterm's modified keys,
// SGR mouse reports) are decoded from their characters; Ctrl+C is the
// Break key.  Keys come out as the BIOS scan code and character.
//
// Text the terminal marks as pasted (bracketed paste, ESC [ 200 ~ to
// ESC [ 201 ~) is typed and never taken as commands: its characters are
// typed as they are, a line end (CR LF, LF or CR) is the line-feed key
// (Ctrl+Enter, character 10), a tab is Tab, and every other control
// character, escape sequence and key code in it is dropped.  A prompt takes
// no line end from it, the editor starts a new line with it.
#pragma once

#include <string>
#include <vector>

#include "machine/keys.h"

namespace pav {

// One thing curses returned: a character (Unicode) or a key code's name.
struct InputItem {
  bool isCode = false;
  char32_t ch = 0;
  std::string name;
};
InputItem CharItem(char32_t ch);
InputItem CodeItem(std::string name);

// An SGR mouse report (mode 1006).
struct MouseReport {
  int row = 1, col = 1;    // terminal cell, from 1
  uint16_t button = 0;     // driver bit: 1 left, 2 right, 4 middle; 0 none
  bool press = false;      // a button went down
  bool release = false;    // a button came up
};

struct InputEvent {
  enum Kind { Key, Mouse, Break, Resize } kind = Key;
  PcKey key;
  MouseReport mouse;
};

// The PC key of a curses key name; invalid when it is no key of the PC.
PcKey KeyForCursesName(const std::string& name);

// The PC key of an xterm CSI sequence: its parameter text ("1;5") and
// final character ('C'); invalid when unknown.
PcKey KeyForCsi(const std::string& params, char final);

// Parses the body of an SGR mouse report after "ESC [ <": "b;x;y" with its
// final 'M' or 'm'.  False when malformed.
bool ParseSgrMouse(const std::string& params, char final, MouseReport& out);

// What decoding carries from one burst to the next: a paste may come in
// several, and its end marker may be split between two.
struct DecodeState {
  bool inPaste = false;
  std::vector<InputItem> held;  // the start of an end marker, not yet whole
};

std::vector<InputEvent> DecodeInput(const std::vector<InputItem>& burst, DecodeState& state);
// One burst on its own (a paste in it ends with it).
std::vector<InputEvent> DecodeInput(const std::vector<InputItem>& burst);

}  // namespace pav
