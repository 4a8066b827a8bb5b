// SPDX-License-Identifier: MIT
// The control sequences that change the modes, and the bytes that undo,
// resume, leave and set back the command's modes.
#include "capture/modes.h"

#include <algorithm>
#include <iterator>

namespace pav {

namespace {

constexpr long kMissing = -1;

std::string Csi(const std::string& body) { return "\x1b[" + body; }

std::string PrivateMode(int n, bool on) { return Csi("?" + std::to_string(n) + (on ? "h" : "l")); }

// There is one slot: a second save overwrites the first. Restoring leaves the slot filled, so it
// can be repeated, and without any save it gives the defaults.
void Save(TerminalModes& m) { m.saved = m.cursor; }
void Restore(TerminalModes& m) { m.cursor = m.saved; }

void SetMouse(TerminalModes& m, long n, bool on) {
  for (size_t i = 0; i < std::size(kMouseModes); ++i) {
    if (kMouseModes[i] != n) continue;
    // The bit is the place in kMouseModes: 1006 is at index 6, so its bit is 64. A number that is
    // not in the table changes nothing.
    uint16_t bit = uint16_t(1u << i);
    m.mouse = uint16_t(on ? m.mouse | bit : m.mouse & ~bit);
  }
}

void SetPrivateMode(TerminalModes& m, long n, bool on) {
  switch (n) {
    case 1: m.cursorKeys = on; break;
    case 5: m.reverse = on; break;
    case 6: m.cursor.origin = on; break;
    // The field holds the opposite of the mode, so that a fresh record, all false, means a visible
    // cursor.
    case 25: m.cursorHidden = !on; break;
    case 47:
    case 1047: m.altScreen = on; break;
    case 69: m.leftRightMargins = on; break;
    case 1004: m.focus = on; break;
    case 1048: on ? Save(m) : Restore(m); break;
    // This one joins the saving of 1048 to the screen switch of 1047; 47 and 1047 alone leave the
    // saved modes as they are.
    case 1049:
      if (on) Save(m);
      m.altScreen = on;
      if (!on) Restore(m);
      break;
    case 2004: m.paste = on; break;
    default: SetMouse(m, n, on); break;
  }
}

// The hidden pen through SGR: 8 hides, 28 and 0 show; the numbers that
// follow 38, 48 and 58 in the semicolon form are colours, not SGR codes.
void ApplySgr(TerminalModes& m, const CsiParams& params) {
  if (params.empty()) m.cursor.conceal = false;
  for (size_t k = 0; k < params.size(); ++k) {
    long p = params[k][0];
    if (p == kMissing || p == 0 || p == 28) m.cursor.conceal = false;
    if (p == 8) m.cursor.conceal = true;
    // In 38;5;8 the 8 is a colour: k moves on by 2 here and the loop steps past it, so the pen is
    // not hidden. The colon form 38:5:8 is a single parameter of three numbers, of which only the
    // 38 is looked at.
    if ((p == 38 || p == 48 || p == 58) && params[k].size() == 1 && k + 1 < params.size()) {
      long form = params[k + 1][0];
      if (form == 5) k += 2;
      if (form == 2) k += 4;
    }
  }
}

// DECSTBM: a region of at least two rows, else nothing changes.
void SetRegion(TerminalModes& m, const CsiParams& params) {
  long top = params.empty() ? kMissing : params[0][0];
  long bottom = params.size() < 2 ? kMissing : params[1][0];
  // A missing or zero bottom means the screen's last row, whose number is not known here, so only
  // a given bottom is compared. 10;10 is refused; so is a lone bottom of 1, as a missing top
  // counts as 1.
  if (bottom > 0 && std::max(top, 1L) >= bottom) return;
  // A top of 1 is stored as 0, the screen's edge: 1;24 becomes top 0 and bottom 24, and 5;10 stays
  // 5 and 10.
  m.top = top > 1 ? int(top) : 0;
  m.bottom = bottom > 0 ? int(bottom) : 0;
}

// DECSTR: what a soft reset puts back.
void SoftReset(TerminalModes& m) {
  // Mouse, focus and paste reports, the alternate screen, reverse screen and the left and right
  // margins keep their recorded state.
  m.cursorKeys = m.keypad = m.insert = m.cursorHidden = false;
  m.top = m.bottom = 0;
  m.cursor = CursorModes{};
  m.saved = CursorModes{};
}

// Only G0 and the shift are sent, as they are all that KnownModesBytes and UndoModesBytes change
// of the character sets.
std::string CharsetBytes(const CursorModes& c) {
  std::string out;
  if (c.g0 != "B") out += "\x1b(" + c.g0;
  if (c.shifted) out += "\x0e";
  return out;
}

}  // namespace

CsiParams ParseCsiParams(const std::string& text) {
  CsiParams params;
  // No text gives an empty list, which callers tell apart from a missing number: ESC [ u restores
  // only with an empty list. Otherwise every entry holds at least one number, so callers read p[0]
  // without a check.
  if (text.empty()) return params;
  params.push_back({kMissing});
  for (char c : text) {
    long& n = params.back().back();
    if (c >= '0' && c <= '9') {
      // The first digit replaces the -1 and later ones extend it. The cap at 99999 keeps a long
      // run of digits from overflowing.
      n = n == kMissing ? c - '0' : std::min(n * 10 + (c - '0'), 99999L);
    } else if (c == ':') {
      params.back().push_back(kMissing);
    } else if (c == ';') {
      params.push_back({kMissing});
    }
  }
  return params;
}

void ApplyCsi(TerminalModes& m, const std::string& leader, const CsiParams& params,
              const std::string& intermediates, char final) {
  if (leader == "?" && intermediates.empty() && (final == 'h' || final == 'l')) {
    // One sequence may switch several modes, as in ESC [ ?1000;1006h; they are applied from left
    // to right.
    for (const std::vector<long>& p : params) SetPrivateMode(m, p[0], final == 'h');
    return;
  }
  // With any other leader the final byte means something else: ESC [ >4;1m must not be read as
  // SGR.
  if (!leader.empty()) return;
  if (intermediates == "!" && final == 'p') SoftReset(m);
  if (!intermediates.empty()) return;
  switch (final) {
    case 'h':
    case 'l':
      for (const std::vector<long>& p : params) {
        if (p[0] == 4) m.insert = final == 'h';
      }
      break;
    case 'm': ApplySgr(m, params); break;
    case 'r': SetRegion(m, params); break;
    case 's':
      if (!m.leftRightMargins) Save(m);
      break;
    case 'u':
      if (params.empty()) Restore(m);
      break;
    default: break;
  }
}

void ApplyEscape(TerminalModes& m, const std::string& intermediates, char final) {
  if (intermediates.empty()) {
    if (final == '7') Save(m);
    if (final == '8') Restore(m);
    if (final == '=') m.keypad = true;
    if (final == '>') m.keypad = false;
    // A full reset also forgets the saved cursor modes and the mouse bits, which SoftReset keeps
    // or leaves alone respectively.
    if (final == 'c') m = TerminalModes{};
    return;
  }
  // The intermediates after the bracket are kept with the final byte, so that CharsetBytes can
  // send the same designation again: ESC ( 0 stores "0".
  if (intermediates[0] == '(') m.cursor.g0 = intermediates.substr(1) + final;
  if (intermediates[0] == ')') m.cursor.g1 = intermediates.substr(1) + final;
}

void ApplyShift(TerminalModes& m, bool shifted) { m.cursor.shifted = shifted; }

void ApplyResize(TerminalModes& m) { m.top = m.bottom = 0; }

std::string UndoModesBytes(const TerminalModes& m) {
  // These two go out whatever the record says: TerminalModes has no field for mode 2026, nor for
  // the pen's colours and attributes.
  std::string out = "\x1b[?2026l\x1b[0m";
  for (size_t i = 0; i < std::size(kMouseModes); ++i) {
    if (m.mouse & (1u << i)) out += PrivateMode(kMouseModes[i], false);
  }
  if (m.focus) out += PrivateMode(1004, false);
  if (m.paste) out += PrivateMode(2004, false);
  // Leaving the alternate screen restores the cursor saved on entering
  // it, origin mode with it: the modes below come after.
  if (m.altScreen) out += PrivateMode(1049, false);
  if (m.reverse) out += PrivateMode(5, false);
  if (m.cursor.origin) out += PrivateMode(6, false);
  // Setting the region moves the cursor home: it is kept where it is.
  if (m.top != 0 || m.bottom != 0) out += "\x1b" "7" + Csi("r") + "\x1b" "8";
  if (m.insert) out += Csi("4l");
  if (m.cursor.g0 != "B") out += "\x1b(B";
  if (m.cursor.shifted) out += "\x0f";
  if (m.cursorHidden) out += PrivateMode(25, true);
  return out + PrivateMode(1, false) + "\x1b>";
}

std::string ResumeModesBytes(const TerminalModes& m) {
  std::string out;
  // The alternate screen comes first, so that the modes after it are set on the screen the command
  // was using.
  if (m.altScreen) out += PrivateMode(1049, true);
  for (size_t i = 0; i < std::size(kMouseModes); ++i) {
    if (m.mouse & (1u << i)) out += PrivateMode(kMouseModes[i], true);
  }
  if (m.focus) out += PrivateMode(1004, true);
  if (m.paste) out += PrivateMode(2004, true);
  if (m.cursorKeys) out += PrivateMode(1, true);
  if (m.keypad) out += "\x1b=";
  if (m.reverse) out += PrivateMode(5, true);
  if (m.top != 0 || m.bottom != 0) {
    // A bottom at the edge is left out: top 5 with bottom 0 gives ESC [ 5r, and top 0 with bottom
    // 10 gives ESC [ 1;10r. The region goes before origin mode, which counts rows from its top.
    out += Csi(std::to_string(m.top == 0 ? 1 : m.top) + (m.bottom == 0 ? "" : ";" + std::to_string(m.bottom)) + "r");
  }
  if (m.cursor.origin) out += PrivateMode(6, true);
  if (m.insert) out += Csi("4h");
  out += CharsetBytes(m.cursor);
  if (m.cursorHidden) out += PrivateMode(25, false);
  return out;
}

// The record itself is not changed, so SetBackModesBytes can work from the same one once the
// drawing is done.
std::string KnownModesBytes(const TerminalModes& m) {
  std::string out;
  if (m.cursor.origin) out += PrivateMode(6, false);
  if (m.insert) out += Csi("4l");
  if (m.cursor.g0 != "B") out += "\x1b(B";
  if (m.cursor.shifted) out += "\x0f";
  return out;
}

std::string SetBackModesBytes(const TerminalModes& m, int row, int col) {
  std::string out;
  if (m.insert) out += Csi("4h");
  out += CharsetBytes(m.cursor);
  if (m.cursor.origin) {
    // Origin mode puts the cursor at the region's top; its place is
    // counted from there.
    int top = m.top == 0 ? 0 : m.top - 1;
    // With a region from row 5, top is 4, and a cursor at row 9 is sent as 9 - 4 + 1 = 6. A row
    // above the region is held at its first row.
    out += PrivateMode(6, true) + Csi(std::to_string(std::max(row - top, 0) + 1) + ";" +
                                      std::to_string(col + 1) + "H");
  }
  return out;
}

}  // namespace pav
