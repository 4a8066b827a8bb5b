// SPDX-License-Identifier: MIT
#include "authoring/dialogs/program_header.h"

#include "console/slices.h"

namespace pav {

namespace {

constexpr int kHeaderColumn = 22;
constexpr uint8_t kSquaresAttr = 9, kSystemAttr = 12, kInitialAttr = 14, kRestAttr = 15, kBarAttr = 0x70;
constexpr char kCutMark = char(174);

}  // namespace

// Each piece starts where the one before it ended, so a longer name pushes the closing squares to
// the right.
void DrawProgramScreen(Console& con, std::string_view initial, std::string_view rest, std::string_view bar) {
  SetTextColors(con, 7, 0);
  ClearScreen(con);
  // Kept in a variable because the list below holds only a view of it.
  std::string name = std::string(rest) + "   ";
  int col = kHeaderColumn;
  for (auto [attr, text] : {std::pair<uint8_t, std::string_view>{kSquaresAttr, "\xFE\xFE\xFE   "},
                            {kSystemAttr, " P A V O  -  "},
                            {kInitialAttr, initial},
                            {kRestAttr, name},
                            {kSquaresAttr, " \xFE\xFE\xFE"}}) {
    PrintAt(con, text, 1, col, attr);
    col += int(text.size());
  }
  PrintAt(con, bar, 2, 1, kBarAttr);
}

// The mark takes one of the columns: "abcdefgh" in 5 gives the mark and "efgh". A name that is not
// empty needs a width of at least 1.
std::string FitNameAtEnd(const std::string& name, int width) {
  if (name.size() <= size_t(width)) return name;
  return kCutMark + name.substr(name.size() - size_t(width - 1));
}

}  // namespace pav
