// SPDX-License-Identifier: MIT
// Reading the terminal through curses: the modes the frontend takes it in,
// and one burst of what curses has decoded (characters and key codes, the
// codes by their names), for the pure decoder of keymap.h.
#pragma once

#include <curses.h>

#include <vector>

#include "frontends/terminal/keymap.h"

namespace pav {

// Raw input without echo, keypad decoding, reads that never block, and the
// short Escape delay that tells a lone Escape from a sequence.
void TakeCursesInputModes(WINDOW* w);

// Everything curses has to give now.
std::vector<InputItem> ReadCursesBurst(WINDOW* w);

}  // namespace pav
