// SPDX-License-Identifier: MIT
// Start-up, the key loop and the end of the library program.  The pick
// list handles the moving keys (arrows, pages, Home, End, first letters)
// one per call; the program's own keys are looked up in a table, and after
// each of them the whole screen is drawn again and the list reopened.
#include "tools/pavstor_session.h"

#include <memory>

#include "authoring/dialogs/cursor.h"
#include "console/keys.h"

namespace pav {

namespace {

struct LibraryKey {
  std::string key;  // as ReadKey gives it
  void (*perform)(LibrarySession&);
};

const std::vector<LibraryKey>& LibraryKeys() {
  static const std::vector<LibraryKey> keys = {
      {ExtendedKey(kScanIns), AddScreenFile},
      {ExtendedKey(kScanDel), DeleteEntry},
      {"\r", ShowEntry},
      {ExtendedKey(kScanF2), SaveLibrary},
      {ExtendedKey(kScanF3), OpenOtherLibrary},
      {"\x1b", QuitLibrary},
      {ExtendedKey(kScanAltF1), QuitLibrary},
  };
  return keys;
}

void StartUp(LibrarySession& s, const std::string& libraryName) {
  MouseReset(s.con);
  DetectAdapter(s.con);
  s.dialogs.colours = MenuColours{0x70, 0x70, 0x0F};
  OpenLibrary(s, libraryName);
  DrawLibraryScreen(s);
}

void KeyLoop(LibrarySession& s) {
  int16_t mode = kMenuOpen;
  std::string key;
  while (!s.quit) {
    PollEntryList(s, key, mode);
    if (key.empty()) continue;
    if (!s.message.empty()) {
      s.message.clear();
      DrawLibraryStatus(s);
    }
    for (const LibraryKey& row : LibraryKeys()) {
      if (key != row.key) continue;
      row.perform(s);
      if (!s.quit) DrawLibraryScreen(s);
      mode = kMenuOpen;
      break;
    }
  }
}

void End(LibrarySession& s) {
  SetTextColors(s.con, 7, 0);
  ClearScreen(s.con);
  ShowCursor(s.con);
}

}  // namespace

std::string WithLibraryExtension(const std::string& name) {
  size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  std::string trimmed = name.substr(first, name.find_last_not_of(' ') - first + 1);
  return trimmed.find('.') == std::string::npos ? trimmed + ".LBR" : trimmed;
}

void RunLibrarySession(LibrarySession& s, const std::string& libraryName) {
  StartUp(s, libraryName);
  KeyLoop(s);
  End(s);
}

int RunLibraryProgram(Machine& m, const std::string& libraryName) {
  auto s = std::make_unique<LibrarySession>();
  s->con = MakeConsole(m);
  RunLibrarySession(*s, libraryName);
  return 0;
}

}  // namespace pav
