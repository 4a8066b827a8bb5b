// SPDX-License-Identifier: MIT
// The screen file of what the model shows.
//
// A terminal cell becomes a PC cell: its character mapped back to code page
// 437 by the same table the terminal frontend draws with, else the nearest
// PC character (nearest.h; none near: '?'), its colours the nearest of the
// 16 VGA colours (exactly the colour the terminal frontend wrote, in true
// colour, in the 256-colour palette and in the 16 ANSI colours), bold as
// the bright foreground, blink as bit 7, reverse as the colours swapped,
// hidden text as a foreground equal to the background.  A row is 80
// cells: a wider terminal's first 80 columns, a narrower one's padded with
// blanks.
#pragma once

#include <cstdint>
#include <vector>

#include "capture/model.h"

namespace pav {

inline constexpr int kGrabColumns = 80;
// The 16-bit length field holds at most this many rows of 160 bytes.
inline constexpr int kGrabMostRows = 409;
// The display the file says it was taken from: a colour text screen.
inline constexpr uint16_t kGrabSegment = 0xB800;

// The PC colour (0-15) nearest a colour of the model.
uint8_t VgaColorOf(const VTermColor& c, bool background);
// The PC cell (character, attribute) of a model cell.
uint16_t PcCellOf(const VTermScreenCell& cell);

struct GrabbedScreen {
  int rows = 0;
  std::vector<uint16_t> cells;  // rows x 80
};
GrabbedScreen GrabModel(const ScreenModel& m);

// The screen file's bytes: header with length 160 x rows, then the cells.
std::vector<uint8_t> GrabbedFileBytes(const GrabbedScreen& screen);

}  // namespace pav
