// SPDX-License-Identifier: MIT
// What the capture utility reads in the terminal's input bytes.
//
// While bytes pass through to the command only the hot key is looked for:
// Ctrl+F9 as the terminal's key description says it is sent (terminfo
// kf33) and in its common xterm-style forms; with Shift or Alt as well it
// is another key and passes.  During the pop-up the bytes are keys for the
// name field, decoded as the terminal frontend decodes them: the
// terminal's key strings and xterm's sequences whole, a lone Escape only
// once no more bytes follow within a short delay, UTF-8 characters to code
// page 437.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/keys.h"

namespace pav {

// Reads the description of the terminal type in TERM for the terminal on
// fd; false when there is none.  The terminfo queries below need it until
// it is released.
bool SetUpTerminfo(int fd);
void ReleaseTerminfo();

// The byte forms of Ctrl+F9: the terminal's own (empty when it has none)
// and the xterm and rxvt forms.
std::vector<std::string> HotKeyForms(const std::string& terminfoForm);
// The terminal's form, from terminfo (setupterm must have run).
std::string TerminfoHotKey();

struct HotKeyMatch {
  size_t at = std::string::npos;  // npos: none
  size_t size = 0;
};
HotKeyMatch FindHotKey(const std::vector<std::string>& forms, std::string_view bytes);
// The length of the end of the bytes that could be the start of a hot key
// still to come (at least two bytes: a lone Escape is never held).
size_t HotKeyTailLength(const std::vector<std::string>& forms, std::string_view bytes);

// Key strings of the terminal by their curses names ("KEY_LEFT", "KEY_F(9)").
using KeyStrings = std::vector<std::pair<std::string, std::string>>;
KeyStrings TerminfoKeyStrings();

struct KeyReader {
  KeyStrings strings;
  std::string pending;  // an unfinished sequence or character
};

// The keys in what was read, after any pending bytes.  An unfinished
// sequence or character at the end waits for more unless `whole` (the
// delay has passed): then it is taken as it stands.
std::vector<PcKey> ReadFieldKeys(KeyReader& reader, std::string_view bytes, bool whole);

}  // namespace pav
