// The editor's private state, kept from one call to the next.  The caller
// owns one instance and hands it to every EditLines call; a mode-1 call
// rebuilds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pav {

struct ScreenRect {
  int16_t top = 1, left = 1, bottom = 0, right = 0;  // empty: bottom < top
};

struct EditorState {
  bool running = false;          // set up and not yet cleaned up
  int16_t insertFlag = 1;        // -1 insert, 1 overwrite
  int16_t lowestPrintable = 32;  // 0 for the one key after Ctrl-P
  int16_t lineCount = 0;         // the script's number of lines
  bool redraw = false;           // the whole text area must be repainted
  bool editedLine = false;       // the cursor's line was typed on
  int16_t cursorHeight = 12;     // the cursor's bottom scan line
  int16_t screenRows = 25;
  std::vector<uint16_t> savedScreen;  // the screen before the window came
  std::string ruler;
  ScreenRect previousWindow;  // outer rectangle at the last drawing
  // What the frame shows, so that it changes only when these do; -1 forgotten.
  int16_t shownLine = -1, shownColumn = -1, shownOrigin = -1;
  int16_t lineMarker = -1, columnMarker = -1;
  std::string lineBuffer;  // Columns blanks: one text row being painted
  int16_t frameAttr = 0, markAttr = 112;
};

}  // namespace pav
