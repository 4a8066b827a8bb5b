// SPDX-License-Identifier: MIT
// Key tables and the burst decoder of terminal input.
#include "frontends/terminal/keymap.h"

#include <cstdlib>
#include <cstring>

#include "frontends/cp437.h"

namespace pav {

namespace {

// curses names of unmodified and Shift keys, as feed key names.
struct NameMap {
  const char* curses;
  // May start with "S-" in the first table; KeyForCursesName turns that into the Shift bit before
  // the lookup.
  const char* key;
};
constexpr NameMap kCursesKeys[] = {
    {"KEY_UP", "Up"},         {"KEY_DOWN", "Down"},     {"KEY_LEFT", "Left"},
    {"KEY_RIGHT", "Right"},   {"KEY_HOME", "Home"},     {"KEY_END", "End"},
    {"KEY_PPAGE", "PPage"},   {"KEY_NPAGE", "NPage"},   {"KEY_IC", "IC"},
    {"KEY_DC", "DC"},         {"KEY_BTAB", "BTab"},     {"KEY_BACKSPACE", "BSpace"},
    {"KEY_ENTER", "Enter"},   {"KEY_SR", "S-Up"},       {"KEY_SF", "S-Down"},
    {"KEY_SLEFT", "S-Left"},  {"KEY_SRIGHT", "S-Right"}, {"KEY_SHOME", "S-Home"},
    {"KEY_SEND", "S-End"},    {"KEY_SPREVIOUS", "S-PPage"}, {"KEY_SNEXT", "S-NPage"},
    {"KEY_SIC", "S-IC"},      {"KEY_SDC", "S-DC"},      {"KEY_A1", "KP7"},
    {"KEY_A3", "KP9"},        {"KEY_B2", "KP5"},        {"KEY_BEG", "KP5"},
    {"KEY_C1", "KP1"},        {"KEY_C3", "KP3"},
};

// Extended curses names of modified keys: a stem and a digit 2-8 whose
// value less one holds Shift (1), Alt (2) and Ctrl (4).
constexpr NameMap kModifiedStems[] = {
    {"kUP", "Up"},   {"kDN", "Down"}, {"kLFT", "Left"}, {"kRIT", "Right"},
    {"kHOM", "Home"}, {"kEND", "End"}, {"kPRV", "PPage"}, {"kNXT", "NPage"},
    {"kIC", "IC"},   {"kDC", "DC"},
};

std::string ModifierPrefix(int mods) {
  std::string p;
  if (mods & 4) p += "C-";
  if (mods & 2) p += "M-";
  if (mods & 1) p += "S-";
  return p;
}

// A key name with modifiers; modifiers the PC has no code for are dropped
// (Alt first, then Ctrl), so the key itself still arrives.
PcKey NamedKey(const std::string& name, int mods) {
  // With all three modifiers the tries are C-M-S-, C-S-, S- and the bare name. Shift goes last,
  // and the result is invalid only if the bare name is unknown too.
  for (int drop : {0, 2, 6, 7}) {
    PcKey k = KeyFromName(ModifierPrefix(mods & ~drop) + name);
    if (k.valid) return k;
  }
  return PcKey{};
}

bool ParseInt(const std::string& text, int& out) {
  // Six digits at most keep the value below 1000000, so the sum cannot overflow. On a bad
  // character the output may already hold the digits before it.
  if (text.empty() || text.size() > 6) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

std::vector<int> SplitParams(const std::string& params) {
  std::vector<int> values;
  size_t start = 0;
  // Equality lets a trailing semicolon yield one more, empty part: "1;" gives 1, 1. Even an empty
  // string gives one value, so the result is never empty.
  while (start <= params.size()) {
    size_t semi = params.find(';', start);
    std::string part = params.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    int v = 0;
    // A missing number counts as 1, the usual CSI default, and an unreadable one becomes -1 for
    // the callers to reject.
    values.push_back(part.empty() ? 1 : (ParseInt(part, v) ? v : -1));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return values;
}

// curses numbers F13-F24 as Shift+F1-F12, F25-F36 Ctrl, F37-F48
// Ctrl+Shift, F49-F60 Alt, F61-F63 Alt+Shift.
PcKey FunctionKeyNumber(int n, int extraMods) {
  if (n < 1 || n > 63) return PcKey{};
  // Indexed by the group of twelve: 15 gives F3 with Shift (14 % 12 + 1, 14 / 12), and 63 gives F3
  // with Alt+Shift. The upper bound of 63 keeps the index at 5 or less.
  static constexpr int kMods[] = {0, 1, 4, 5, 2, 3};
  return NamedKey("F" + std::to_string((n - 1) % 12 + 1), kMods[(n - 1) / 12] | extraMods);
}

// Keys typed as control characters.
PcKey ControlKey(char32_t c) {
  switch (c) {
    case 0x0D: return KeyFromName("Enter");
    case 0x09: return KeyFromName("Tab");
    case 0x08:
    case 0x7F: return KeyFromName("BSpace");
    case 0x1B: return KeyFromName("Escape");
    case 0x00: {
      PcKey k = KeyForChar('2');
      k.ch = 0;  // Ctrl+2 types NUL
      k.shift = false;
      return k;
    }
    default: break;
  }
  if (c >= 1 && c <= 26) return KeyFromName(std::string("C-") + char('a' + c - 1));
  // Ctrl with \ ] 6 - types these, on those keys.
  static constexpr struct {
    char32_t c;
    uint8_t key;
  } kOthers[] = {{0x1C, '\\'}, {0x1D, ']'}, {0x1E, '6'}, {0x1F, '-'}};
  for (const auto& o : kOthers) {
    if (o.c == c) {
      PcKey k;
      k.scan = KeyForChar(o.key).scan;
      k.ch = uint8_t(c);
      k.valid = true;
      return k;
    }
  }
  return PcKey{};
}

PcKey CharKey(char32_t c) {
  if (c < 0x20 || c == 0x7F) return ControlKey(c);
  uint8_t b = 0;
  // A character outside code page 437 gives an invalid key and so no event.
  if (!UnicodeToCp437(c, b)) return PcKey{};
  return KeyForChar(b);
}

// Alt and a typed character.
PcKey AltCharKey(char32_t c) {
  // Space, DEL and everything outside ASCII are refused; Escape then treats the ESC as a key of
  // its own.
  if (c > 0x20 && c < 0x7F) return KeyFromName(std::string("M-") + char(c));
  return PcKey{};
}

InputEvent KeyEvent(const PcKey& k) {
  InputEvent e;
  e.kind = InputEvent::Key;
  e.key = k;
  return e;
}

constexpr std::u32string_view kPasteEnd = U"\x1b[201~";

struct Decoder {
  const std::vector<InputItem>& items;
  DecodeState& state;
  size_t i = 0;
  std::vector<InputEvent> out;

  bool CharAt(size_t at, char32_t c) const {
    return at < items.size() && !items[at].isCode && items[at].ch == c;
  }

  void Key(const PcKey& k) {
    if (k.valid) out.push_back(KeyEvent(k));
  }

  // After "ESC [" (or KEY_MOUSE): parameters, intermediates, a final
  // character, all in this burst.  False when it does not end here.
  bool Sequence(size_t from, std::string& params, char& final, size_t& end) const {
    // The search gives up after 32 items. On failure the parameters may be partly filled, so
    // callers must not use them; on success the end index is one past the final character.
    for (size_t at = from; at < items.size() && at < from + 32; ++at) {
      if (items[at].isCode) return false;
      char32_t c = items[at].ch;
      if (c >= 0x20 && c <= 0x3F) {
        params += char(c);
      } else if (c >= 0x40 && c <= 0x7E) {
        final = char(c);
        end = at + 1;
        return true;
      } else {
        return false;
      }
    }
    return false;
  }

  void Mouse(const std::string& params, char final) {
    InputEvent e;
    e.kind = InputEvent::Mouse;
    if (ParseSgrMouse(params, final, e.mouse)) out.push_back(e);
  }

  // ESC [ ...: a CSI sequence, or Alt+[ when none follows.
  void Csi() {
    std::string params;
    char final = 0;
    size_t end = 0;
    if (!Sequence(i + 2, params, final, end)) {
      Key(AltCharKey('['));
      i += 2;
      return;
    }
    i = end;
    if (!params.empty() && params[0] == '<') {
      Mouse(params.substr(1), final);
    } else if (final == '~' && (params == "200" || params == "201")) {
      state.inPaste = params == "200";
    } else {
      Key(KeyForCsi(params, final));
    }
  }

  // How many items from `at` on spell the paste's end marker: its whole
  // length, fewer when the burst ends inside it, 0 when they differ.
  size_t PasteEndAt(size_t at) const {
    size_t n = 0;
    for (; n < kPasteEnd.size() && at + n < items.size(); ++n) {
      if (!CharAt(at + n, kPasteEnd[n])) return 0;
    }
    return n;
  }

  // Items from i to the end of the burst wait for the next one.
  void HoldTheRest() {
    state.held.assign(items.begin() + long(i), items.end());
    i = items.size();
  }

  // A line end of the paste: CR LF, LF or a lone CR (a CR that ends the
  // burst waits to see whether an LF follows).
  void PastedLineEnd() {
    if (CharAt(i, '\r') && i + 1 == items.size()) return HoldTheRest();
    bool crlf = CharAt(i, '\r') && CharAt(i + 1, '\n');
    i += crlf ? 2 : 1;
    Key(KeyFromName("C-Enter"));
  }

  void Pasted() {
    const InputItem& item = items[i];
    if (!item.isCode && item.ch == 0x1B) {
      size_t marker = PasteEndAt(i);
      if (marker == kPasteEnd.size()) {
        state.inPaste = false;
        i += marker;
        return;
      }
      if (marker > 0 && i + marker == items.size()) return HoldTheRest();
    }
    if (!item.isCode && (item.ch == '\r' || item.ch == '\n')) return PastedLineEnd();
    ++i;
    if (item.isCode || item.ch == 0x7F || (item.ch < 0x20 && item.ch != '\t')) return;
    PcKey k = CharKey(item.ch);
    k.shift = false;  // a pasted digit is no Shift+keypad key
    Key(k);
  }

  // ESC O x: the application-mode cursor and function keys.
  void Ss3() {
    if (i + 2 >= items.size() || items[i + 2].isCode) {
      Key(AltCharKey('O'));
      i += 2;
      return;
    }
    char32_t c = items[i + 2].ch;
    i += 3;
    if (c < 0x40 || c > 0x7E) return;
    // Empty parameters mean no modifiers, so ESC O A is a plain Up.
    Key(KeyForCsi("", char(c)));
  }

  void Escape() {
    // An ESC that ends the burst or precedes another ESC is the Escape key. Only one is consumed,
    // so ESC ESC [ A gives Escape and then Up.
    if (i + 1 >= items.size() || CharAt(i + 1, 0x1B)) {
      Key(KeyFromName("Escape"));
      ++i;
      return;
    }
    const InputItem& next = items[i + 1];
    if (next.isCode) {
      // The plain name is looked up first, and only a known key is sent again with Alt. Both items
      // are consumed either way.
      PcKey k = KeyForCursesName(next.name);
      if (k.valid) Key(KeyForCursesName(std::string("M-") + next.name));
      i += 2;
      return;
    }
    if (next.ch == '[') return Csi();
    if (next.ch == 'O') return Ss3();
    PcKey alt = AltCharKey(next.ch);
    if (!alt.valid) {
      Key(KeyFromName("Escape"));
      // The next item stays in place and is decoded by itself: ESC and a space give Escape, then
      // the space.
      ++i;
      return;
    }
    Key(alt);
    i += 2;
  }

  void CodeItemAt() {
    const std::string& name = items[i].name;
    // Moving on first lets the mouse branch read from the item after the code; the name still
    // refers to the old one.
    ++i;
    if (name == "KEY_RESIZE") {
      InputEvent e;
      e.kind = InputEvent::Resize;
      out.push_back(e);
    } else if (name == "KEY_MOUSE") {
      // curses matched the start of an SGR report ("ESC [ <" or "ESC [").
      std::string params;
      char final = 0;
      size_t end = 0;
      if (!Sequence(i, params, final, end)) return;
      i = end;
      // Depending on how much curses matched, the "<" may still be here; ParseSgrMouse expects
      // only the numbers.
      if (!params.empty() && params[0] == '<') params.erase(0, 1);
      Mouse(params, final);
    } else {
      Key(KeyForCursesName(name));
    }
  }

  void Run() {
    while (i < items.size()) {
      const InputItem& item = items[i];
      if (state.inPaste) {
        Pasted();
      } else if (item.isCode) {
        CodeItemAt();
      } else if (item.ch == 0x1B) {
        Escape();
      } else if (item.ch == 0x03) {
        InputEvent e;
        e.kind = InputEvent::Break;
        out.push_back(e);
        ++i;
      } else {
        Key(CharKey(item.ch));
        ++i;
      }
    }
  }
};

}  // namespace

InputItem CharItem(char32_t ch) {
  InputItem item;
  item.ch = ch;
  return item;
}

InputItem CodeItem(std::string name) {
  InputItem item;
  item.isCode = true;
  item.name = std::move(name);
  return item;
}

PcKey KeyForCursesName(const std::string& text) {
  std::string name = text;
  int mods = 0;
  if (name.rfind("M-", 0) == 0) {  // Alt added by a preceding Escape
    mods |= 2;
    name.erase(0, 2);
  }
  for (const NameMap& n : kCursesKeys) {
    if (name != n.curses) continue;
    std::string key = n.key;
    // Shift becomes a bit so that it can join an Alt already found: "M-KEY_SLEFT" ends as Left
    // with mods 3.
    if (key.rfind("S-", 0) == 0) {
      mods |= 1;
      key.erase(0, 2);
    }
    return NamedKey(key, mods);
  }
  int f = 0;
  // For "KEY_F(13)" the substring starts at 6 and is 9 - 7 = 2 long, which leaves "13".
  if (name.rfind("KEY_F(", 0) == 0 && name.back() == ')' &&
      ParseInt(name.substr(6, name.size() - 7), f)) {
    return FunctionKeyNumber(f, mods);
  }
  for (const NameMap& n : kModifiedStems) {
    size_t stem = std::strlen(n.curses);
    // The exact length rules out longer names that share a stem. "kUP5" gives '5' - '1' = 4, Up
    // with Ctrl.
    if (name.size() == stem + 1 && name.compare(0, stem, n.curses) == 0 &&
        name[stem] >= '2' && name[stem] <= '8') {
      return NamedKey(n.key, mods | (name[stem] - '1'));
    }
  }
  return PcKey{};
}

PcKey KeyForCsi(const std::string& params, char final) {
  std::vector<int> p = SplitParams(params);
  for (int v : p) {
    if (v < 0) return PcKey{};
  }
  // The second parameter is one more than the modifier bits: "1;5A" gives 4, Ctrl+Up. The mask
  // drops bits above Shift, Alt and Ctrl.
  int mods = p.size() >= 2 ? (p[1] - 1) & 7 : 0;
  static constexpr struct {
    char final;
    const char* key;
  } kFinals[] = {{'A', "Up"}, {'B', "Down"}, {'C', "Right"}, {'D', "Left"},
                 {'H', "Home"}, {'F', "End"}, {'E', "KP5"}, {'P', "F1"},
                 {'Q', "F2"}, {'R', "F3"}, {'S', "F4"}};
  for (const auto& f : kFinals) {
    if (f.final == final) return NamedKey(f.key, mods);
  }
  if (final == 'Z') return KeyFromName("BTab");
  if (final != '~' || p.empty()) return PcKey{};
  static constexpr struct {
    int number;
    const char* key;
  } kTilde[] = {{1, "Home"}, {2, "IC"},  {3, "DC"},  {4, "End"},  {5, "PPage"},
                {6, "NPage"}, {7, "Home"}, {8, "End"}, {11, "F1"}, {12, "F2"},
                {13, "F3"},  {14, "F4"},  {15, "F5"}, {17, "F6"}, {18, "F7"},
                {19, "F8"},  {20, "F9"},  {21, "F10"}, {23, "F11"}, {24, "F12"}};
  for (const auto& t : kTilde) {
    // The first parameter picks the key here, as in "3;2~", which is DC with Shift.
    if (t.number == p[0]) return NamedKey(t.key, mods);
  }
  return PcKey{};
}

bool ParseSgrMouse(const std::string& params, char final, MouseReport& out) {
  if (final != 'M' && final != 'm') return false;
  std::vector<int> p = SplitParams(params);
  // The report is written only after this check, so a malformed one leaves the caller's value
  // alone. Columns and rows count from 1.
  if (p.size() != 3 || p[0] < 0 || p[1] < 1 || p[2] < 1) return false;
  int b = p[0];
  out = MouseReport{};
  out.col = p[1];
  out.row = p[2];
  if (b & 64) return true;  // the wheel: only where the pointer is
  // The low two bits pick the button, and 3 stands for none.
  static constexpr uint16_t kButtonBits[4] = {1, 4, 2, 0};  // left, middle, right
  out.button = kButtonBits[b & 3];
  // Moving with a button held keeps the button but is no new press: code 32 with M gives button 1
  // and press false, code 0 with M gives press true.
  bool motion = b & 32;
  out.release = final == 'm' && out.button != 0;
  out.press = final == 'M' && !motion && out.button != 0;
  return true;
}

std::vector<InputEvent> DecodeInput(const std::vector<InputItem>& burst, DecodeState& state) {
  std::vector<InputItem> items = std::move(state.held);
  state.held.clear();
  items.insert(items.end(), burst.begin(), burst.end());
  Decoder d{items, state, 0, {}};
  d.Run();
  return std::move(d.out);
}

std::vector<InputEvent> DecodeInput(const std::vector<InputItem>& burst) {
  DecodeState state;
  return DecodeInput(burst, state);
}

}  // namespace pav
