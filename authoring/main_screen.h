// SPDX-License-Identifier: MIT
// The main screen: the header, the menu bar of row 2 and the status line
// of row 25 around the editor's window (rows 3 to 24, drawn by the editor).
#pragma once

#include <string>

#include "authoring/desk.h"

namespace pav {

// Clears the screen and draws header, menu bar and status line; the text
// colour is left at 15 on 0.  Callers set EditorMode 2 so that the editor
// redraws its window.
void DrawMainScreen(Desk& d);
// The script's name on the status line, in 14 on 0.
void ShowStatusName(Desk& d);
// A message such as " Saving . . . " on the status line, blinking; one
// longer than the name's 40 columns runs on over the keys, which come back
// with the name.
void ShowStatusMessage(Desk& d, const std::string& message);
// The name as the status line shows it: at most 40 characters, a longer
// one with its start cut and a mark in its place.
std::string StatusNameText(const std::string& name);

}  // namespace pav
