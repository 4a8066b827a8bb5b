// SPDX-License-Identifier: MIT
// The one-line text field of every prompt: typing in insert or overwrite
// mode (taken from the cursor's shape), the editing keys, and the key that
// ended the input.  A text longer than the field's cells scrolls inside
// it, so a long default is never cut; a field that grows as it is typed
// scrolls the same way.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace pav {

// What a field remembers between calls, for a field continued later.
struct FieldMemory {
  int cursor = 0;  // index in the text
  int view = 0;    // index of the text shown in the field's first cell
};

struct FieldRequest {
  // In: the initial contents; out: the contents at the end.  Its length is
  // how many characters the field holds (at least width, blanks included).
  std::string text;
  int width = 0;          // cells on the screen; 0: the text's length
  int16_t usedLength = 0; // out: up to and including the last non-blank
  // In: 1 continue the field left earlier, 2 continue with the cursor at
  // cursorColumn, anything else start afresh.  Out: the ending key, its
  // character code or minus the scan code of an extended key.
  int16_t endCode = 0;
  int16_t digitsOnly = 0;  // 1: only 0-9 + - . E e
  int16_t capitals = 0;    // 1: letters a-z as capitals
  uint8_t attrAfter = 15, attrDuring = 15;
  int row = 5, column = 4;
  int cursorColumn = 1;    // for end code 2, from 1
  // 0: the text keeps its length, and a character typed into its last
  // character ends the input.  Otherwise the text grows as it is typed, up
  // to this many characters (the rest is refused), scrolling in the cells.
  int longest = 0;
  // Only Enter and Escape end the input; the other keys that would end it
  // (Tab, Backspace on the first cell, Left and Right at the ends, other
  // control characters and extended keys) do nothing.
  bool onlyEnterOrEscapeEnds = false;
};

void InputField(Console& con, FieldMemory& memory, FieldRequest& field);

// The text up to its last non-blank character.
std::string TrimTrailingBlanks(const std::string& text);
// The text with letters a-z as capitals.
std::string Capitals(std::string text);

}  // namespace pav
