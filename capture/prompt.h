// SPDX-License-Identifier: MIT
// The pop-up's prompt box and its name field.
//
// The box is three rows of 67 code page 437 characters at the top left of
// the terminal in attribute 07h; the field is 34 characters in row 2 at
// columns 32 to 65 in attribute 70h.  Editing replaces characters, never
// inserts or erases: a character replaces the one at the editing position,
// which moves right but not past the 34th; Left and Backspace move left,
// Right moves right; Enter and Escape end the editing; other extended keys
// are ignored.  Nothing typed is upper-cased, filtered or checked.
#pragma once

#include <array>
#include <string>

#include "frontends/palette.h"
#include "machine/keys.h"

namespace pav {

inline constexpr int kFieldLength = 34;
inline constexpr int kFieldColumn = 32;  // from 1
inline constexpr int kBoxWidth = 67;
inline constexpr int kBoxRows = 3;

struct NameField {
  std::string text = std::string(kFieldLength, ' ');  // code page 437
  int pos = 0;                                        // from 0
  bool done = false;
};

// The box's three rows in code page 437.
std::array<std::string, kBoxRows> PromptRows();

// Applies one key to the field.
void ApplyFieldKey(NameField& field, const PcKey& key);

// The field's text after editing: with no full stop anywhere, the text
// without its trailing blanks followed by ".SCR", cut or padded to 34.
std::string FinishFieldName(const std::string& text);
// The file name the field gives: without its trailing blanks, and without
// NUL characters, which no file name can hold.
std::string FieldFileName(const std::string& text);

// The bytes that draw the box (rows clipped to a terminal of rows x cols)
// with the field and the cursor on its editing position, in the colours of
// the terminal frontend at that depth.
std::string DrawPromptBytes(const NameField& field, int rows, int cols, ColorDepth depth);
// The bytes that redraw the field and place the cursor.
std::string DrawFieldBytes(const NameField& field, int rows, int cols, ColorDepth depth);

}  // namespace pav
