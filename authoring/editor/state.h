// SPDX-License-Identifier: MIT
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

// A block of lines and columns: a rectangle for a column block, running
// text from the start to the end position for a sentence block.
struct BlockRange {
  int16_t startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
};

// Marking a block with Shift and the cursor keys.
struct BlockMarking {
  bool active = false;
  bool firstStep = false;   // its shape is decided by the first move shown
  bool columns = false;     // a column block, else a sentence block
  int16_t anchorLine = 0, anchorColumn = 0;
  int16_t savedFirstLine = 1, savedFirstColumn = 1;  // the view when marking began
  BlockRange block;  // as last shown
};

// The block last captured.  A column block is n rows of w characters in
// one buffer; a sentence block is its first and last part and the lines
// between, each followed by CR LF in one buffer, with every line's length
// kept so that a CR typed into a line stays part of it.
struct PasteBuffer {
  bool filled = false;
  bool columns = false;
  BlockRange block;
  int16_t rows = 0, width = 0;
  std::vector<uint8_t> bytes;
  std::vector<size_t> lineLengths;
  std::string firstPart, lastPart;
};

struct EditorState {
  bool running = false;          // set up and not yet cleaned up
  int16_t insertFlag = 1;        // -1 insert, 1 overwrite
  int16_t lowestPrintable = 32;  // 0 for the one key after Ctrl-P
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
  BlockMarking marking;
  PasteBuffer paste;
};

}  // namespace pav
