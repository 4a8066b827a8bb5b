// SPDX-License-Identifier: MIT
// The ANSI reader: a small terminal that draws onto a canvas.
//
// Its state is the cursor (row and column from 0, and a pending wrap after
// the last column was written), one saved cursor position and the pen:
// foreground 0-15, background 0-15 (8-15 only from the bright 100-107),
// bold, blink and reverse.
#include "tools/conv_ansi.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "frontends/cp437.h"
#include "frontends/palette.h"
#include "machine/machine.h"

namespace pav {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr int kMaxParams = 16;
// ANSI colour order (black, red, green, yellow, blue, magenta, cyan,
// white) as PC colour numbers.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
  int fg = 7, bg = 0;
  bool bold = false, blink = false, reverse = false;
  // The colours of the 256-colour and 24-bit forms, for the PNG export.
  std::optional<Rgb> fgRgb, bgRgb;
};

struct Reader {
  Canvas& canvas;
  TextEncoding encoding;
  AnsiReport report;
  int row = 0, col = 0;
  bool pendingWrap = false;
  int savedRow = 0, savedCol = 0;
  Pen pen;
};

uint8_t PenAttribute(const Pen& p) {
  int fg = p.fg | (p.bold && p.fg < 8 ? 8 : 0), bg = p.bg;
  if (p.reverse) std::swap(fg, bg);
  bool high = p.blink || bg >= 8;
  return uint8_t((high ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}

int Xterm256ToPc(int n) {
  if (n < 16) return kAnsiToPc[n & 7] | (n & 8);
  return NearestVga(Xterm256Rgb(n));
}

void MoveTo(Reader& r, int row, int col) {
  r.row = std::clamp(row, 0, kMaxCanvasRows - 1);
  r.col = std::clamp(col, 0, r.canvas.width - 1);
  r.pendingWrap = false;
}

// The cell's own colours when the pen has some beyond the 16, and none
// otherwise (a cell drawn over keeps nothing of the one before).
void PutColours(Reader& r, int row, int col) {
  const Pen& p = r.pen;
  size_t at = size_t(row) * size_t(r.canvas.width) + size_t(col);
  if (!p.fgRgb && !p.bgRgb) {
    if (at < r.canvas.colours.size()) r.canvas.colours[at] = CellColours{};
    return;
  }
  Rgb fg = p.fgRgb.value_or(kVgaPalette[p.fg | (p.bold && p.fg < 8 ? 8 : 0)]);
  Rgb bg = p.bgRgb.value_or(kVgaPalette[p.bg]);
  if (p.reverse) std::swap(fg, bg);
  if (r.canvas.colours.size() <= at) r.canvas.colours.resize(at + 1);
  r.canvas.colours[at] = CellColours{fg, bg, true};
}

void Put(Reader& r, uint8_t ch) {
  if (r.pendingWrap) MoveTo(r, r.row + 1, 0);
  if (r.row >= kMaxCanvasRows - 1) {
    r.report.error = "the art is taller than " + std::to_string(kMaxCanvasRows - 1) + " lines";
    return;
  }
  CanvasCell(r.canvas, r.row, r.col) = uint16_t(ch | (PenAttribute(r.pen) << 8));
  PutColours(r, r.row, r.col);
  if (r.col + 1 < r.canvas.width) {
    ++r.col;
  } else {
    r.pendingWrap = true;
  }
}

void Erase(Reader& r, int fromRow, int fromCol, int toRow, int toCol) {
  uint16_t blank = uint16_t(' ' | PenAttribute(r.pen) << 8);
  for (int row = fromRow; row <= toRow; ++row) {
    int a = row == fromRow ? fromCol : 0, b = row == toRow ? toCol : r.canvas.width - 1;
    for (int col = a; col <= b; ++col) {
      CanvasCell(r.canvas, row, col) = blank;
      PutColours(r, row, col);
    }
  }
}

// An extended colour (38;5;n or 38;2;r;g;b); i is at the 5 or 2.  The
// colour itself is kept where it is not one of the 16 of the first form.
int ExtendedColor(const std::array<int, kMaxParams>& p, int n, int& i, std::optional<Rgb>& rgb) {
  rgb.reset();
  if (i < n && p[i] == 5 && i + 1 < n) {
    i += 1;
    int index = std::clamp(p[i], 0, 255);
    if (index >= 16) rgb = Xterm256Rgb(index);
    return Xterm256ToPc(index);
  }
  if (i < n && p[i] == 2 && i + 3 < n) {
    Rgb c{uint8_t(std::clamp(p[i + 1], 0, 255)), uint8_t(std::clamp(p[i + 2], 0, 255)),
          uint8_t(std::clamp(p[i + 3], 0, 255))};
    i += 3;
    rgb = c;
    return NearestVga(c);
  }
  return -1;
}

void SelectGraphics(Reader& r, const std::array<int, kMaxParams>& p, int n) {
  if (n == 0) n = 1;  // ESC [ m resets
  for (int i = 0; i < n; ++i) {
    int v = p[i];
    if (v == 0) r.pen = Pen{};
    else if (v == 1) r.pen.bold = true;
    else if (v == 2 || v == 22) r.pen.bold = false;
    else if (v == 5 || v == 6) r.pen.blink = true;
    else if (v == 25) r.pen.blink = false;
    else if (v == 7) r.pen.reverse = true;
    else if (v == 27) r.pen.reverse = false;
    else if (v >= 30 && v <= 37) r.pen.fg = kAnsiToPc[v - 30], r.pen.fgRgb.reset();
    else if (v == 39) r.pen.fg = 7, r.pen.fgRgb.reset();
    else if (v >= 40 && v <= 47) r.pen.bg = kAnsiToPc[v - 40], r.pen.bgRgb.reset();
    else if (v == 49) r.pen.bg = 0, r.pen.bgRgb.reset();
    else if (v >= 90 && v <= 97) r.pen.fg = kAnsiToPc[v - 90] | 8, r.pen.fgRgb.reset();
    else if (v >= 100 && v <= 107) r.pen.bg = kAnsiToPc[v - 100] | 8, r.pen.bgRgb.reset();
    else if (v == 38 || v == 48) {
      ++i;
      std::optional<Rgb> rgb;
      int c = ExtendedColor(p, n, i, rgb);
      if (c >= 0) {
        (v == 38 ? r.pen.fg : r.pen.bg) = c;
        (v == 38 ? r.pen.fgRgb : r.pen.bgRgb) = rgb;
      }
    }
  }
}

void Control(Reader& r, uint8_t final, const std::array<int, kMaxParams>& p, int n) {
  int a = n > 0 && p[0] > 0 ? p[0] : 1;  // count or position, 1 by default
  int b = n > 1 && p[1] > 0 ? p[1] : 1;
  int width = r.canvas.width;
  switch (final) {
    case 'A': MoveTo(r, r.row - a, r.col); break;
    case 'B': MoveTo(r, r.row + a, r.col); break;
    case 'C': MoveTo(r, r.row, r.col + a); break;
    case 'D': MoveTo(r, r.row, r.col - a); break;
    case 'E': MoveTo(r, r.row + a, 0); break;
    case 'F': MoveTo(r, r.row - a, 0); break;
    case 'G': MoveTo(r, r.row, a - 1); break;
    case 'd': MoveTo(r, a - 1, r.col); break;
    case 'H': case 'f': MoveTo(r, a - 1, b - 1); break;
    case 's': r.savedRow = r.row, r.savedCol = r.col; break;
    case 'u': MoveTo(r, r.savedRow, r.savedCol); break;
    case 'm': SelectGraphics(r, p, n); break;
    case 'J': {
      // The display is at least the 25 rows of the screen, drawn on yet or not.
      int mode = n > 0 ? p[0] : 0, last = std::max({CanvasRows(r.canvas), r.row + 1, kScreenRows}) - 1;
      if (mode == 2) {
        Erase(r, 0, 0, last, width - 1);
        MoveTo(r, 0, 0);
      } else if (mode == 0) {
        Erase(r, r.row, r.col, last, width - 1);
      } else if (mode == 1) {
        Erase(r, 0, 0, r.row, r.col);
      }
      break;
    }
    case 'K': {
      int mode = n > 0 ? p[0] : 0;
      if (mode == 0) Erase(r, r.row, r.col, r.row, width - 1);
      if (mode == 1) Erase(r, r.row, 0, r.row, r.col);
      if (mode == 2) Erase(r, r.row, 0, r.row, width - 1);
      break;
    }
    default: break;  // anything else changes nothing on the canvas
  }
}

// An escape sequence starting at text[i] (the ESC); returns the index after it.
size_t Escape(Reader& r, std::span<const uint8_t> text, size_t i) {
  size_t k = i + 1;
  if (k >= text.size()) return k;
  uint8_t kind = text[k++];
  if (kind == '7') r.savedRow = r.row, r.savedCol = r.col;
  if (kind == '8') MoveTo(r, r.savedRow, r.savedCol);
  if (kind == ']') {  // operating system command: up to BEL or ESC backslash
    while (k < text.size() && text[k] != 0x07 && text[k] != kEsc) ++k;
    return k < text.size() && text[k] == kEsc ? k + 2 : k + 1;
  }
  if (kind != '[') return k;
  bool priv = k < text.size() && (text[k] == '?' || text[k] == '=' || text[k] == '>' || text[k] == '<');
  if (priv) ++k;
  std::array<int, kMaxParams> p{};
  int n = 0;
  bool digits = false;
  for (; k < text.size(); ++k) {
    uint8_t c = text[k];
    if (c >= '0' && c <= '9') {
      if (n < kMaxParams) p[n] = std::min(p[n] * 10 + (c - '0'), 99999);
      digits = true;
    } else if (c == ';') {
      n = std::min(n + 1, kMaxParams);
      digits = false;
    } else if (c >= 0x40 && c <= 0x7E) {
      if (digits || n > 0) n = std::min(n + 1, kMaxParams);
      if (!priv) Control(r, c, p, n);
      return k + 1;
    } else if (c < 0x20 || c > 0x7E) {
      return k;  // a broken sequence: the byte is read as text
    }
  }
  return k;
}

// Decodes one UTF-8 character at text[i]; 0 bytes when it is malformed.
size_t DecodeUtf8(std::span<const uint8_t> text, size_t i, char32_t& u) {
  uint8_t b = text[i];
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  u = n == 1 ? b : char32_t(b & (0x7F >> n));
  for (size_t k = 1; k < n; ++k) {
    if ((text[i + k] & 0xC0) != 0x80) return 0;
    u = (u << 6) | (text[i + k] & 0x3F);
  }
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (u < kLeast[n] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  return n;
}

int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsWith(std::span<const uint8_t> text, size_t i, std::string_view word) {
  return text.size() - i >= word.size() && std::equal(word.begin(), word.end(), text.begin() + long(i));
}

// A PCBoard code at text[i] (an '@'); the index after it, or i when the
// '@' starts none and is a character.
size_t PcBoardCode(Reader& r, std::span<const uint8_t> text, size_t i) {
  if (StartsWith(text, i, "@X") && text.size() - i >= 4) {
    int bg = HexDigit(text[i + 2]), fg = HexDigit(text[i + 3]);
    if (bg < 0 || fg < 0) return i;
    r.pen = Pen{};
    r.pen.fg = fg, r.pen.bg = bg;
    return i + 4;
  }
  if (StartsWith(text, i, "@CLS@")) {
    Erase(r, 0, 0, std::max({CanvasRows(r.canvas), r.row + 1, kScreenRows}) - 1, r.canvas.width - 1);
    MoveTo(r, 0, 0);
    return i + 5;
  }
  if (StartsWith(text, i, "@POS:")) {
    size_t k = i + 5;
    int column = 0;
    while (k < text.size() && k < i + 8 && text[k] >= '0' && text[k] <= '9') column = column * 10 + (text[k++] - '0');
    if (k == i + 5 || k >= text.size() || text[k] != '@') return i;
    MoveTo(r, r.row, std::max(column, 1) - 1);
    return k + 1;
  }
  return i;
}

// A control character common to both encodings; false when ch is not one.
bool Layout(Reader& r, uint8_t ch) {
  if (ch == '\r') MoveTo(r, r.row, 0);
  else if (ch == '\n') MoveTo(r, r.row + 1, 0);
  else if (ch == '\t') MoveTo(r, r.row, (r.col / 8 + 1) * 8);
  else return false;
  return true;
}

}  // namespace

AnsiReport ReadAnsi(std::span<const uint8_t> text, TextEncoding encoding, Canvas& canvas,
                    TextCodes codes) {
  Reader r{canvas, encoding, {}, 0, 0, false, 0, 0, Pen{}};
  size_t i = 0;
  if (encoding == TextEncoding::Utf8 && text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB &&
      text[2] == 0xBF) {
    i = 3;  // byte order mark
  }
  while (i < text.size() && r.report.error.empty()) {
    uint8_t ch = text[i];
    if (ch == '@' && codes == TextCodes::PcBoard) {
      if (size_t next = PcBoardCode(r, text, i); next != i) {
        i = next;
        continue;
      }
    }
    if (ch == kEsc && codes != TextCodes::None) {
      i = Escape(r, text, i);
    } else if (Layout(r, ch)) {
      ++i;
    } else if (encoding == TextEncoding::Cp437) {
      if (ch == 0x1A) break;  // end of file
      Put(r, ch);
      ++i;
    } else {
      char32_t u = 0;
      size_t n = DecodeUtf8(text, i, u);
      if (n == 0) {
        r.report.error = "invalid UTF-8 at byte " + std::to_string(i);
        break;
      }
      i += n;
      if (u < 0x20 || u == 0x7F) continue;  // other controls draw nothing
      uint8_t c = '?';
      if (!UnicodeToCp437(u, c)) ++r.report.unmapped;
      Put(r, c);
    }
  }
  return r.report;
}

}  // namespace pav
