// SPDX-License-Identifier: MIT
// The guard's reading of the output, byte by byte, as libvterm 0.1.4's
// parser reads it (found by trying it): CAN and SUB end any sequence; ESC
// starts an escape anywhere (ESC \ ends a string, ESC with 40h-5Fh is the
// C1 control 80h higher, and ESC [ starts a CSI sequence and ESC P and
// ESC ] a string even after intermediates); C0 controls
// are carried out where they stand, inside sequences too; NUL and DEL are
// skipped; a CSI sequence is leader bytes, parameters, intermediates and
// a final byte, and any other byte ends it unfinished.
#include "capture/guard.h"

#include <algorithm>
#include <cstring>

namespace pav {

namespace {

constexpr uint8_t kEsc = 0x1B, kCan = 0x18, kSub = 0x1A, kBel = 0x07, kSo = 0x0E, kSi = 0x0F;
// Longer than any sequence a program sends for itself.
constexpr size_t kMostCsi = 256;
// libvterm 0.1.4 writes past its array of parameters from the 17th number
// of a CSI sequence on (sub-parameters count).
constexpr size_t kMostNumbers = 16;
// Leader and intermediate bytes kept of a sequence (no real one has more).
constexpr size_t kMostMarks = 4;

bool IsIntermediate(uint8_t c) { return c >= 0x20 && c < 0x30; }

void EndCsi(OutputGuard& g) {
  g.state = GuardState::Ground;
  g.csi.clear();
  g.leader.clear();
  g.params.clear();
  g.intermediates.clear();
  g.controls.clear();
  g.overlong = false;
}

// A CSI sequence that ends other than by its final byte does nothing but
// its controls; libvterm is not given it (it would count its numbers, too
// many of them past its array).
void AbandonCsi(OutputGuard& g, std::string& out) {
  out += g.controls;
  EndCsi(g);
}

void StartCsi(OutputGuard& g) {
  EndCsi(g);
  g.state = GuardState::Csi;
  g.part = CsiPart::Leader;
  g.csi = "\x1b[";
}

// The private modes again, without those the outer terminal does not have
// (tmux: reverse screen, and the 132-column switch, which clears instead).
std::string PrivateModesForModel(const CsiParams& params, char final) {
  std::string out;
  for (const std::vector<long>& p : params) {
    if (p[0] == 3) {
      out += "\x1b[H\x1b[2J";
    } else if (p[0] != 5) {
      out += "\x1b[?" + (p[0] < 0 ? std::string() : std::to_string(p[0])) + final;
    }
  }
  return out;
}

size_t Numbers(const CsiParams& params) {
  size_t n = 0;
  for (const std::vector<long>& p : params) n += p.size();
  return n;
}

std::string ParamText(const std::vector<long>& p) {
  std::string text;
  for (size_t i = 0; i < p.size(); ++i) {
    if (i > 0) text += ':';
    if (p[i] >= 0) text += std::to_string(p[i]);
  }
  return text;
}

// A CSI sequence of more numbers than libvterm takes, as several it takes:
// an SGR as SGRs of whole colours, modes one by one; anything else is
// dropped (and a parameter of too many sub-parameters with it).
std::string SplitForModel(const OutputGuard& g, const CsiParams& params, char final) {
  bool sgr = g.leader.empty() && final == 'm';
  bool modes = final == 'h' || final == 'l';
  if (!g.intermediates.empty() || (!sgr && !modes)) return "";
  std::string out, group;
  size_t numbers = 0;
  for (size_t k = 0; k < params.size(); ++k) {
    // An SGR colour in the semicolon form goes whole.
    size_t take = 1;
    if (sgr && params[k].size() == 1 && (params[k][0] == 38 || params[k][0] == 48 || params[k][0] == 58) &&
        k + 1 < params.size()) {
      take = params[k + 1][0] == 5 ? 3 : params[k + 1][0] == 2 ? 5 : 1;
    }
    take = std::min(take, params.size() - k);
    std::string text;
    size_t count = 0;
    for (size_t i = k; i < k + take; ++i) {
      text += (i > k ? ";" : "") + ParamText(params[i]);
      count += params[i].size();
    }
    k += take - 1;
    if (count > kMostNumbers) continue;
    if (modes || numbers + count > kMostNumbers) {
      if (!group.empty()) out += "\x1b[" + g.leader + group + final;
      group.clear();
      numbers = 0;
    }
    group += (group.empty() ? "" : ";") + text;
    numbers += count;
  }
  if (!group.empty()) out += "\x1b[" + g.leader + group + final;
  return out;
}

bool HasMode(const CsiParams& params, long n) {
  for (const std::vector<long>& p : params) {
    if (p[0] == n) return true;
  }
  return false;
}

void DispatchCsi(OutputGuard& g, char final, std::string& out) {
  if (g.overlong) {
    out += g.controls;
    EndCsi(g);
    return;
  }
  CsiParams params = ParseCsiParams(g.params);
  bool plain = g.leader.empty() && g.intermediates.empty();
  bool decset = g.leader == "?" && g.intermediates.empty() && (final == 'h' || final == 'l');
  if (plain && final == 'b' && !g.repeatable) {
    out += g.controls;  // the repeat goes; what stood inside it stays
  } else if (decset && g.outer == OuterTerminal::Tmux && (HasMode(params, 3) || HasMode(params, 5))) {
    out += g.controls + PrivateModesForModel(params, final);
    std::erase_if(params, [](const std::vector<long>& p) { return p[0] == 3 || p[0] == 5; });
  } else if (Numbers(params) > kMostNumbers) {
    out += g.controls + SplitForModel(g, params, final);
  } else {
    out += g.csi;
  }
  ApplyCsi(g.modes, g.leader, params, g.intermediates, final);
  if (plain && final == 'm') out += g.modes.cursor.conceal ? "\x1b[18m" : "\x1b[10m";
  EndCsi(g);
}

void CsiByte(OutputGuard& g, uint8_t c, std::string& out) {
  if (g.csi.size() >= kMostCsi) g.overlong = true;
  if (!g.overlong) g.csi += char(c);
  if (g.part == CsiPart::Leader) {
    if (c >= 0x3C && c <= 0x3F) {
      if (g.leader.size() < kMostMarks) g.leader += char(c);
      return;
    }
    g.part = CsiPart::Params;
  }
  if (g.part == CsiPart::Params) {
    if ((c >= '0' && c <= '9') || c == ':' || c == ';') {
      if (!g.overlong) g.params += char(c);
      return;
    }
    g.part = CsiPart::Intermediates;
  }
  if (IsIntermediate(c)) {
    if (g.intermediates.size() < kMostMarks) g.intermediates += char(c);
    return;
  }
  if (c >= 0x40 && c <= 0x7E) {
    DispatchCsi(g, char(c), out);
    return;
  }
  AbandonCsi(g, out);  // the byte was part of it: nothing more to do
}

// The escape being read goes out as it stands.
void FlushEscape(OutputGuard& g, std::string& out) {
  out += g.escape;
  g.escape.clear();
  g.inEscape = false;
  g.intermediates.clear();
}

// A byte after ESC in the ground state.
void EscapeByte(OutputGuard& g, uint8_t c, std::string& out) {
  if (c >= 0x80) return;  // skipped there, and the escape goes on
  if (IsIntermediate(c)) {
    // libvterm keeps a few and skips the rest.
    if (g.intermediates.size() < kMostMarks) g.escape += char(c);
    if (g.intermediates.size() < kMostMarks) g.intermediates += char(c);
    return;
  }
  // libvterm starts a CSI sequence or a string after intermediates too;
  // other C1 controls only straight after the ESC.
  if (c == '[') {
    g.escape.clear();
    g.inEscape = false;
    StartCsi(g);
    return;
  }
  if (c == 'P' || c == ']' || (g.intermediates.empty() && c >= 0x40 && c < 0x60)) {
    g.escape += char(c);
    FlushEscape(g, out);
    if (c == 'P' || c == ']') g.state = GuardState::String;
    return;
  }
  g.escape += char(c);
  ApplyEscape(g.modes, g.intermediates, char(c));
  FlushEscape(g, out);
}

// A control other than ESC, CAN and SUB, carried out wherever it stands
// (inside an escape too, which goes on after it).
void ControlByte(OutputGuard& g, uint8_t c, std::string& out) {
  if (g.state == GuardState::Csi && !g.inEscape) {
    if (!g.overlong) g.csi += char(c);
    g.controls += char(c);
  } else {
    out += char(c);
  }
  if (g.state != GuardState::String && (c == kSo || c == kSi)) ApplyShift(g.modes, c == kSo);
}

// How many continuation bytes a lead byte takes, as libvterm reads UTF-8
// (sequences of five and six bytes too); 0 for any other byte.
int ContinuationsAfter(uint8_t c) {
  if (c < 0xC0 || c >= 0xFE) return 0;
  return c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF8 ? 3 : c < 0xFC ? 4 : 5;
}

// A character left unfinished: the model gets U+FFFD for it, so that
// libvterm never holds half a character across what follows (it would
// finish it with bytes that come after an escape, or after NUL).
void BreakCharacter(OutputGuard& g, std::string& out) {
  if (g.utf8Left == 0) return;
  g.utf8Left = 0;
  g.utf8Pending.clear();
  g.repeatable = false;
  out += "\xEF\xBF\xBD";
}

// Text in the ground state up to the next byte that is not text.  A
// character of several bytes reaches the model whole or not at all; the
// C1 controls written as UTF-8 (U+0080 to U+009F) never do: libvterm 0.1.4
// takes them for characters, and in insert mode one at the start of a row
// sends it out of bounds.
size_t TextRun(OutputGuard& g, std::string_view in, size_t i, std::string& out) {
  size_t from = i;
  for (; i < in.size(); ++i) {
    uint8_t c = uint8_t(in[i]);
    if (c < 0x20 || c == 0x7F) break;
    if (g.utf8Left > 0 && c >= 0x80 && c < 0xC0) {
      g.utf8Pending += char(c);
      g.utf8Code = (g.utf8Code << 6) | (c & 0x3F);
      from = i + 1;
      if (--g.utf8Left > 0) continue;
      bool c1 = g.utf8Code >= 0x80 && g.utf8Code < 0xA0;
      if (!c1) out += g.utf8Pending;
      g.repeatable = !c1 && SurelyOneCell(g.utf8Code);
      g.utf8Pending.clear();
      continue;
    }
    BreakCharacter(g, out);
    if (int need = ContinuationsAfter(c)) {
      out.append(in.substr(from, i - from));
      from = i + 1;
      g.utf8Left = need;
      g.utf8Code = c & (0x7F >> (need + 1));
      g.utf8Pending.assign(1, char(c));
      continue;
    }
    g.repeatable = c < 0x80;  // a byte that starts nothing is none that may be repeated
  }
  out.append(in.substr(from, i - from));
  return i;
}

// CAN and SUB end whatever is being read; ESC too, and starts an escape.
void EndingByte(OutputGuard& g, uint8_t c, std::string& out) {
  // An escape cut short does nothing, and the model is not given it: a
  // lone ESC would leave libvterm in the escape, should what ends it here
  // not reach it (a repeat the guard drops).
  g.escape.clear();
  g.inEscape = false;
  g.intermediates.clear();
  if (g.state == GuardState::Csi) AbandonCsi(g, out);
  if (c != kEsc) {
    g.state = GuardState::Ground;
    out += char(c);
    return;
  }
  if (g.state != GuardState::String) g.state = GuardState::Ground;
  g.inEscape = true;
  g.escape = "\x1b";
}

void Step(OutputGuard& g, uint8_t c, std::string& out) {
  BreakCharacter(g, out);
  if (c == 0x00 || c == 0x7F) {  // skipped wherever they stand
    if (g.inEscape) return;
    if (g.state != GuardState::Csi) out += char(c);
    return;
  }
  if (c == kCan || c == kSub || c == kEsc) {
    EndingByte(g, c, out);
    return;
  }
  if (c == kBel && g.state == GuardState::String) {
    // The string's end; after an ESC the string is abandoned and the
    // escape goes on (and since what becomes of the escape may be dropped,
    // the model is told that the string ended with a CAN).
    g.state = GuardState::Ground;
    out += char(g.inEscape ? kCan : c);
    return;
  }
  if (c < 0x20) {
    ControlByte(g, c, out);
    return;
  }
  if (g.inEscape && g.state == GuardState::String) {
    g.state = GuardState::Ground;  // ESC \ ends the string; any other escape abandons it
    if (c == '\\') {
      g.escape += char(c);
      FlushEscape(g, out);
      return;
    }
    out += char(kCan);  // as above
  }
  if (g.state == GuardState::Ground && !g.inEscape) {
    char one = char(c);
    TextRun(g, std::string_view(&one, 1), 0, out);
    return;
  }
  // Not text here; but should libvterm take it for text, it is none that
  // may be repeated.
  if (c >= 0x80) g.repeatable = false;
  if (g.inEscape) {
    EscapeByte(g, c, out);
  } else if (g.state == GuardState::Csi) {
    CsiByte(g, c, out);
  } else {
    out += char(c);
  }
}

}  // namespace

OuterTerminal OuterTerminalOf(const char* term, const char* tmux) {
  if (tmux && *tmux) return OuterTerminal::Tmux;
  if (term && std::strncmp(term, "tmux", 4) == 0) return OuterTerminal::Tmux;
  return OuterTerminal::Xterm;
}

bool SurelyOneCell(uint32_t u) {
  struct Range {
    uint32_t first, last;
  };
  // Letters, punctuation, arrows, mathematical and technical signs, box
  // drawing, blocks and shapes; not the symbols that newer tables draw
  // wide (U+231A and on, U+25FD and on).
  static constexpr Range kRanges[] = {
      {0x0020, 0x007E}, {0x00A0, 0x00AC}, {0x00AE, 0x02FF}, {0x0370, 0x0482}, {0x2010, 0x2027},
      {0x2030, 0x205E}, {0x2070, 0x20CF}, {0x2100, 0x2319}, {0x2500, 0x25FC},
  };
  for (const Range& r : kRanges) {
    if (u >= r.first && u <= r.last) return true;
  }
  return false;
}

void GuardOutput(OutputGuard& g, std::string_view in, std::string& out) {
  size_t i = 0;
  while (i < in.size()) {
    if (g.state == GuardState::Ground && !g.inEscape) {
      i = TextRun(g, in, i, out);
      if (i == in.size()) break;
    }
    Step(g, uint8_t(in[i++]), out);
  }
}

}  // namespace pav
