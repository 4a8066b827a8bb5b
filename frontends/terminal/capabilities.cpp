// SPDX-License-Identifier: MIT
// Capabilities from terminfo.
#include "frontends/terminal/capabilities.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "frontends/terminal/tty.h"

namespace pav {

void ReadCapabilities(EncodeConfig& config) {
  // tigetflag gives 0 for an absent flag and -1 for a name that is no flag, so only a positive
  // answer counts.
  config.bce = tigetflag("bce") > 0;
  config.eraseDisplay = TermString("ed") == "\x1b[J";
  config.eraseLine = TermString("el") == "\x1b[K";
  config.eraseChars = TermString("ech") == "\x1b[%p1%dX";
  config.repeat = TermString("rep") == "%p1%c\x1b[%p2%{1}%-%db";
}

bool CapabilitiesOf(const std::string& term, EncodeConfig& config) {
  // Detached first, so that setupterm's new entry does not replace the terminal in use.
  TERMINAL* current = set_curterm(nullptr);
  int answer = 0;
  // With a place for the answer, setupterm returns ERR for an unknown type instead of ending the
  // program.
  bool known = setupterm(term.c_str(), STDOUT_FILENO, &answer) == OK;
  if (known) {
    ReadCapabilities(config);
    // set_curterm hands back the temporary entry as it restores the old one, so just the temporary
    // one is freed.
    del_curterm(set_curterm(current));
  } else {
    set_curterm(current);
  }
  return known;
}

}  // namespace pav
