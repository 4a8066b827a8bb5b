// SPDX-License-Identifier: MIT
// The one-line prompt box of the authoring program: a single-line frame
// from row 4, column 3 to row 6 with its label in the top edge, and the
// field on row 5 from column 4 to the column before the right edge.  The
// box stays on the screen; the command that used it redraws over it.
#pragma once

#include <string>

#include "authoring/dialogs/input_field.h"

namespace pav {

struct PromptSpec {
  std::string label;
  int labelColumn = 0;
  int rightEdge = 0;
};

// The program's prompts.
inline const PromptSpec kLoadPrompt{"[Enter Load File Spec.]", 24, 49};
inline const PromptSpec kScreenFilePrompt{"[Enter File Spec.]", 26, 49};
inline const PromptSpec kSavePrompt{"[Enter Save File Spec.]", 26, 49};
inline const PromptSpec kSearchPrompt{"[Enter Search String]", 5, 54};
inline const PromptSpec kPackagerPrompt{"[Enter Pavbuild File Spec.]", 38, 74};

struct PromptResult {
  bool accepted = false;  // Escape cancels, every other ending key accepts
  std::string text;       // the accepted text: the field up to its last non-blank
  std::string field;      // the field's contents as edited, blanks included
};

void DrawPromptBox(Console& con, const PromptSpec& spec);

// The initial text of a prompt's field: the default filled up with blanks
// to the field's width, or, when it is longer, with room to go on typing.
std::string PromptFieldText(const std::string& initial, int width);

// Draws the box and edits the initial text in it, started afresh.  The
// text grows as it is typed, up to the length of a host path, and only
// Enter and Escape end it.
PromptResult RunPrompt(Console& con, FieldMemory& memory, const PromptSpec& spec,
                       const std::string& initial);

}  // namespace pav
