// SPDX-License-Identifier: MIT
// curses input modes and bursts.
#include "frontends/terminal/cursesinput.h"

namespace pav {

namespace {
constexpr int kEscDelayMs = 25;
constexpr size_t kBurstItems = 4096;
}  // namespace

void TakeCursesInputModes(WINDOW* w) {
  raw();
  noecho();
  // Keeps carriage return from being turned into newline, so Enter arrives as \r.
  nonl();
  keypad(w, TRUE);
  nodelay(w, TRUE);
  leaveok(w, TRUE);
  set_escdelay(kEscDelayMs);
}

std::vector<InputItem> ReadCursesBurst(WINDOW* w) {
  std::vector<InputItem> burst;
  wint_t wc = 0;
  // The size is tested before the read: the other way round, a full burst would take one more item
  // from curses and lose it.
  for (int r; burst.size() < kBurstItems && (r = wget_wch(w, &wc)) != ERR;) {
    if (r == KEY_CODE_YES) {
      // keyname may return null for a code it cannot name; the item then carries an empty name.
      const char* name = keyname(int(wc));
      burst.push_back(CodeItem(name ? name : ""));
    } else {
      burst.push_back(CharItem(char32_t(wc)));
    }
  }
  return burst;
}

}  // namespace pav
