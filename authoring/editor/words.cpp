// SPDX-License-Identifier: MIT
// Moving by words.  A word is a run of characters that are not word
// delimiters; a position past the end of a line counts as a delimiter, so
// the moves pass from line to line over empty lines and line ends.
#include <algorithm>

#include "authoring/editor/internal.h"

namespace pav::editor {

void WordLeft(Call& call) {
  EditorWindow& w = call.w;
  for (;;) {
    if (w.CursorColumn == 1 && w.CurrentLine > 1) {
      w.CurrentLine = int16_t(w.CurrentLine - 1);
      w.CursorColumn = int16_t(std::max<size_t>(call.Line().size(), 1));
    }
    // The scan looks left of the cursor: a one-letter word at a line's end
    // is passed over when arriving from the line below.
    const std::string& line = call.Line();
    bool inWord = false;
    while (w.CursorColumn > 1) {
      w.CursorColumn = int16_t(w.CursorColumn - 1);
      bool delimiter = IsWordDelimiter(line, w.CursorColumn);
      if (!inWord) {
        inWord = !delimiter;
      } else if (delimiter) {
        w.CursorColumn = int16_t(w.CursorColumn + 1);
        break;
      }
    }
    if (w.CurrentLine > 1 && IsWordDelimiter(line, w.CursorColumn)) continue;
    break;
  }
  JumpIntoView(call);
}

void WordRight(Call& call) {
  EditorWindow& w = call.w;
  for (;;) {
    const std::string& line = call.Line();
    int length = int(line.size());
    bool inWord = true;
    while (w.CursorColumn <= length) {
      w.CursorColumn = int16_t(w.CursorColumn + 1);
      bool delimiter = IsWordDelimiter(line, w.CursorColumn);
      if (inWord) {
        inWord = !delimiter;
      } else if (!delimiter) {
        break;
      }
    }
    if (w.CursorColumn > length && w.CurrentLine < w.LastUsedLine) {
      w.CursorColumn = 1;
      w.CurrentLine = int16_t(w.CurrentLine + 1);
      if (IsWordDelimiter(call.Line(), 1)) continue;
    }
    break;
  }
  JumpIntoView(call);
}

}  // namespace pav::editor
