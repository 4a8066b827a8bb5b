// SPDX-License-Identifier: MIT
#include "authoring/main_screen.h"

#include "authoring/dialogs/program_header.h"
#include "console/slices.h"

namespace pav {

namespace {

constexpr int kStatusRow = 25, kStatusWidth = 40;
constexpr uint8_t kNameAttr = 0x0E, kStatusKeysAttr = 0x0F;

constexpr std::string_view kMenuBar =
    " F3= File   F4= Show/Load   F5= Effects   F6= Screen   F7= Big Font    F1= Help ";
// The bar has to cover row 2 exactly, so a changed label needs its blanks adjusted.
static_assert(kMenuBar.size() == 80);

void ShowStatusKeys(Desk& d) {
  PrintAt(d.con, "F2=Colors  F10=Run Script  Alt+F1=Quit", kStatusRow, kStatusWidth + 1, kStatusKeysAttr);
  d.statusKeysCovered = false;
}

}  // namespace

std::string StatusNameText(const std::string& name) {
  return FitNameAtEnd(name, kStatusWidth);
}

void DrawMainScreen(Desk& d) {
  Console& con = d.con;
  DrawProgramScreen(con, "D", " e s k", kMenuBar);
  PrintAt(con, StatusNameText(d.scriptName), kStatusRow, 1, kNameAttr);
  ShowStatusKeys(d);
  SetTextColors(con, 15, 0);
}

void ShowStatusName(Desk& d) {
  PrintAt(d.con, std::string(size_t(kStatusWidth), ' '), kStatusRow, 1, kNameAttr);
  PrintAt(d.con, StatusNameText(d.scriptName), kStatusRow, 1, kNameAttr);
  if (d.statusKeysCovered) ShowStatusKeys(d);
}

// A message longer than the name's half of the line runs on over the keys,
// which come back with the name.
void ShowStatusMessage(Desk& d, const std::string& message) {
  uint8_t attr = uint8_t(MakeAttr(31, 0));
  if (d.statusKeysCovered) ShowStatusKeys(d);
  PrintAt(d.con, std::string(size_t(kStatusWidth), ' '), kStatusRow, 1, attr);
  if (message.size() > size_t(kStatusWidth)) {
    PrintAt(d.con, std::string(size_t(kScreenColumns - kStatusWidth), ' '), kStatusRow, kStatusWidth + 1, attr);
    d.statusKeysCovered = true;
  }
  PrintAt(d.con, message.substr(0, size_t(kScreenColumns)), kStatusRow, 1, attr);
}

}  // namespace pav
