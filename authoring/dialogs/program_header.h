// SPDX-License-Identifier: MIT
// What the screens of the system's programs share: the header of row 1
// (three squares, the system's name spaced out, the program's name with
// its initial in yellow, three squares), the bar of row 2 in black on light
// grey, and a name fitted into the room a status line has for it.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace pav {

// Clears the screen in 7 on 0, draws the header with the program's
// initial and the rest of its name spaced out as the system's is ("D",
// " e s k"), and the bar (80 characters) on row 2.
void DrawProgramScreen(Console& con, std::string_view initial, std::string_view rest, std::string_view bar);

// The name as a status line shows it in width columns: a longer one keeps
// its end, with a mark in place of what was cut.
std::string FitNameAtEnd(const std::string& name, int width);

}  // namespace pav
