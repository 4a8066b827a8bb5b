// SPDX-License-Identifier: MIT
#include "authoring/dialogs/prompt.h"

#include <climits>

#include "console/slices.h"

namespace pav {

namespace {

constexpr int kTop = 4, kBottom = 6, kLeft = 3, kFieldRow = 5, kFieldColumn = 4;
constexpr uint8_t kBoxAttr = 15;
// A prompt takes as much as a path of the host may hold.
constexpr int kLongestAnswer = PATH_MAX;

}  // namespace

void DrawPromptBox(Console& con, const PromptSpec& spec) {
  DrawFrame(con, kTop, kLeft, kBottom, spec.rightEdge, 1, kBoxAttr);
  PrintAt(con, spec.label, kTop, spec.labelColumn, kBoxAttr);
}

std::string PromptFieldText(const std::string& initial, int width) {
  std::string text = TrimTrailingBlanks(initial);
  size_t room = text.size() <= size_t(width) ? size_t(width) : text.size() + size_t(width);
  text.resize(room, ' ');
  return text;
}

PromptResult RunPrompt(Console& con, FieldMemory& memory, const PromptSpec& spec,
                       const std::string& initial) {
  DrawPromptBox(con, spec);
  FieldRequest f;
  f.width = spec.rightEdge - kFieldColumn;
  f.text = PromptFieldText(initial, f.width);
  f.endCode = 0;
  f.digitsOnly = 0;
  f.capitals = -1;
  f.attrAfter = kBoxAttr;
  f.attrDuring = kBoxAttr;
  f.row = kFieldRow;
  f.column = kFieldColumn;
  // Typing on past the cells scrolls; only Enter and Escape end the prompt,
  // so no key meant for it goes on to the script.
  f.longest = kLongestAnswer;
  f.onlyEnterOrEscapeEnds = true;
  InputField(con, memory, f);
  PromptResult result;
  result.accepted = f.endCode != 27;
  result.field = f.text;
  result.text = f.text.substr(0, size_t(f.usedLength));
  return result;
}

}  // namespace pav
