#include "authoring/main_screen.h"

#include "console/authoring.h"

namespace pav {

namespace {

constexpr int kStatusRow = 25, kStatusWidth = 40;
constexpr uint8_t kNameAttr = 0x0E, kStatusKeysAttr = 0x0F, kMenuBarAttr = 0x70;
constexpr char kCutMark = char(174);

constexpr std::string_view kMenuBar =
    " F3= File   F4= Show/Load   F5= Effects   F6= Screen   F7= Big Font    F1= Help ";
static_assert(kMenuBar.size() == 80);

struct HeaderPiece {
  uint8_t attr;
  std::string_view text;
};
constexpr HeaderPiece kHeader[] = {
    {9, "\xFE\xFE\xFE   "}, {12, " P A V O  -  "}, {14, "D"}, {15, " e s k   "}, {9, " \xFE\xFE\xFE"},
};

}  // namespace

std::string StatusNameText(const std::string& name) {
  if (name.size() <= size_t(kStatusWidth)) return name;
  return kCutMark + name.substr(name.size() - size_t(kStatusWidth - 1));
}

void DrawMainScreen(Desk& d) {
  Console& con = d.con;
  SetTextColors(con, 7, 0);
  ClearScreen(con);
  int col = 22;
  for (const HeaderPiece& piece : kHeader) {
    PrintAt(con, piece.text, 1, col, piece.attr);
    col += int(piece.text.size());
  }
  PrintAt(con, kMenuBar, 2, 1, kMenuBarAttr);
  PrintAt(con, StatusNameText(d.scriptName), kStatusRow, 1, kNameAttr);
  PrintAt(con, "F2=Colors  F10=Run Script  Alt+F1=Quit", kStatusRow, kStatusWidth + 1, kStatusKeysAttr);
  SetTextColors(con, 15, 0);
}

void ShowStatusName(Desk& d) {
  PrintAt(d.con, std::string(size_t(kStatusWidth), ' '), kStatusRow, 1, kNameAttr);
  PrintAt(d.con, StatusNameText(d.scriptName), kStatusRow, 1, kNameAttr);
}

void ShowStatusMessage(Desk& d, const std::string& message) {
  uint8_t attr = uint8_t(MakeAttr(31, 0));
  PrintAt(d.con, std::string(size_t(kStatusWidth), ' '), kStatusRow, 1, attr);
  PrintAt(d.con, message.substr(0, size_t(kStatusWidth)), kStatusRow, 1, attr);
}

}  // namespace pav
