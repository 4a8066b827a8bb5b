// SPDX-License-Identifier: MIT
// The hot key's forms and the field's key decoding.
#include "capture/keyinput.h"

#include <curses.h>
#include <term.h>

#include "frontends/terminal/keymap.h"
#include "frontends/terminal/tty.h"

namespace pav {

namespace {

// Turns raw terminal bytes into hot-key matches and field keys. SetUpTerminfo must come before the
// terminfo queries, whose results are plain strings that outlive ReleaseTerminfo. HotKeyForms
// feeds FindHotKey and HotKeyTailLength, which search pass-through input without keeping state
// between calls. ReadFieldKeys splits field input into key codes and characters, carrying an
// unfinished end over in the reader's pending bytes, and DecodeInput then makes keys of the items.
constexpr char kEsc = '\x1b';

bool IsProperPrefix(std::string_view head, const std::string& whole) {
  return head.size() < whole.size() && whole.compare(0, head.size(), head) == 0;
}

// Bytes that start an escape sequence which has not ended yet.
bool UnfinishedEscape(std::string_view rest) {
  // ESC O needs exactly one more byte. ESC [ runs on while its bytes lie in 0x20 to 0x3F:
  // "ESC[20;5" is unfinished, and the "~" (0x7E) that follows ends it. ESC before any other byte
  // counts as complete.
  if (rest.empty() || rest[0] != kEsc) return false;
  if (rest.size() == 1) return true;
  if (rest[1] == 'O') return rest.size() == 2;
  if (rest[1] != '[') return false;
  for (size_t i = 2; i < rest.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(rest[i]);
    if (c < 0x20 || c > 0x3F) return false;
  }
  return true;
}

// The length of the UTF-8 character starting with this byte (1 for a
// byte that starts none).
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Expects one to four bytes. The shift leaves the lead byte's payload bits: for C3 A9 the mask is
// 0x1F, giving 3, and (3 << 6) | 0x29 is U+00E9. A stray high byte or a bad continuation byte
// becomes U+FFFD.
char32_t DecodeUtf8(std::string_view s) {
  auto b = [&s](size_t i) { return char32_t(static_cast<unsigned char>(s[i])); };
  if (s.size() == 1) return b(0) < 0x80 ? b(0) : 0xFFFD;
  char32_t u = b(0) & (0x7F >> s.size());
  for (size_t i = 1; i < s.size(); ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0xFFFD;
    u = (u << 6) | (b(i) & 0x3F);
  }
  return u;
}

// The terminal's key string at the start of rest, longest first.
const std::pair<std::string, std::string>* KeyStringAt(const KeyStrings& strings,
                                                        std::string_view rest) {
  const std::pair<std::string, std::string>* best = nullptr;
  for (const auto& s : strings) {
    if (rest.substr(0, s.first.size()) == s.first && (!best || s.first.size() > best->first.size())) {
      best = &s;
    }
  }
  return best;
}

bool StartsKeyString(const KeyStrings& strings, std::string_view rest) {
  for (const auto& s : strings) {
    if (IsProperPrefix(rest, s.first)) return true;
  }
  return false;
}

}  // namespace

bool SetUpTerminfo(int fd) {
  int answer = 0;
  // With a place for the answer, setupterm returns an error for an unknown terminal instead of
  // ending the process.
  return setupterm(nullptr, fd, &answer) == OK;
}

// set_curterm detaches the current description and returns it, so nothing current points at the
// memory being freed.
void ReleaseTerminfo() { del_curterm(set_curterm(nullptr)); }

std::vector<std::string> HotKeyForms(const std::string& terminfoForm) {
  std::vector<std::string> forms = {"\x1b[20;5~", "\x1b[20^"};
  // Left out when empty or equal to a built-in form; an empty form would match at the start of any
  // input.
  if (!terminfoForm.empty() && terminfoForm != forms[0] && terminfoForm != forms[1]) {
    forms.insert(forms.begin(), terminfoForm);
  }
  return forms;
}

std::string TerminfoHotKey() { return TermString("kf33"); }

HotKeyMatch FindHotKey(const std::vector<std::string>& forms, std::string_view bytes) {
  HotKeyMatch best;
  for (const std::string& f : forms) {
    size_t at = bytes.find(f);
    // The earliest match wins, and the longer form where two start together. npos is the largest
    // size_t, so the first hit always replaces it.
    if (at != std::string_view::npos && (at < best.at || (at == best.at && f.size() > best.size))) {
      best.at = at;
      best.size = f.size();
    }
  }
  return best;
}

size_t HotKeyTailLength(const std::vector<std::string>& forms, std::string_view bytes) {
  size_t longest = 0;
  for (const std::string& f : forms) {
    // Starts one byte short of the form, because a whole form is a match and no tail; forms must
    // therefore not be empty, or the subtraction wraps. For "ab" and "ESC[20;5", six bytes fit the
    // xterm form, and the shorter rxvt form cannot beat that.
    for (size_t n = std::min(bytes.size(), f.size() - 1); n >= 2 && n > longest; --n) {
      if (IsProperPrefix(bytes.substr(bytes.size() - n), f)) {
        longest = n;
        break;
      }
    }
  }
  return longest;
}

KeyStrings TerminfoKeyStrings() {
  static constexpr std::pair<const char*, const char*> kCaps[] = {
      {"kcuu1", "KEY_UP"},   {"kcud1", "KEY_DOWN"}, {"kcub1", "KEY_LEFT"},  {"kcuf1", "KEY_RIGHT"},
      {"khome", "KEY_HOME"}, {"kend", "KEY_END"},   {"kpp", "KEY_PPAGE"},   {"knp", "KEY_NPAGE"},
      {"kich1", "KEY_IC"},   {"kdch1", "KEY_DC"},   {"kcbt", "KEY_BTAB"},   {"kbs", "KEY_BACKSPACE"},
      {"kent", "KEY_ENTER"},
  };
  KeyStrings strings;
  for (const auto& [cap, name] : kCaps) {
    if (std::string s = TermString(cap); !s.empty()) strings.emplace_back(s, name);
  }
  for (int n = 1; n <= 63; ++n) {
    std::string cap = "kf" + std::to_string(n);
    if (std::string s = TermString(cap.c_str()); !s.empty()) {
      strings.emplace_back(s, "KEY_F(" + std::to_string(n) + ")");
    }
  }
  return strings;
}

std::vector<PcKey> ReadFieldKeys(KeyReader& reader, std::string_view bytes, bool whole) {
  std::string text = reader.pending;
  text.append(bytes);
  reader.pending.clear();
  std::vector<InputItem> items;
  size_t i = 0;
  while (i < text.size()) {
    std::string_view rest = std::string_view(text).substr(i);
    // Key strings go first, so a terminal's own sequence becomes one code item before its ESC can
    // be read as a character. A match is taken at once, even if a longer string could still
    // follow.
    if (const auto* key = KeyStringAt(reader.strings, rest)) {
      items.push_back(CodeItem(key->second));
      i += key->first.size();
      continue;
    }
    size_t length = Utf8Length(static_cast<unsigned char>(rest[0]));
    bool unfinished = UnfinishedEscape(rest) || StartsKeyString(reader.strings, rest) ||
                      length > rest.size();
    // Everything from here on waits, and the next call puts it before its new bytes: E2 96 is kept
    // until 88 completes U+2588.
    if (unfinished && !whole) {
      reader.pending = std::string(rest);
      break;
    }
    length = std::min(length, rest.size());
    // A complete sequence that is no key string goes in character by character, ESC first;
    // DecodeInput puts it together. The length is at least 1, so the loop always advances.
    items.push_back(CharItem(DecodeUtf8(rest.substr(0, length))));
    i += length;
  }
  std::vector<PcKey> keys;
  for (const InputEvent& e : DecodeInput(items)) {
    if (e.kind == InputEvent::Key) keys.push_back(e.key);
    // A break arrives as its own kind of event, so it is turned back into the Ctrl+C key here.
    if (e.kind == InputEvent::Break) keys.push_back(KeyFromName("C-c"));
  }
  return keys;
}

}  // namespace pav
