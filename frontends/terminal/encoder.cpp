// SPDX-License-Identifier: MIT
// Frame encoding: full repaints onto the border colour, then per-cell
// changes with cursor moves chosen by length.
#include "frontends/terminal/encoder.h"

#include <string_view>

#include "frontends/cp437.h"

namespace pav {

namespace {

constexpr std::string_view kSyncBegin = "\x1b[?2026h", kSyncEnd = "\x1b[?2026l";
constexpr int kCells = kScreenRows * kScreenColumns;

struct Emitter {
  TermShown& shown;
  const EncodeConfig& config;
  std::string out;
};

void AppendNumber(std::string& s, int n) { s += std::to_string(n); }

std::string Csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) AppendNumber(s, n);
  s += final;
  return s;
}

// The shortest sequence that moves the cursor from (r0, c0) to (r, c);
// r0 < 0 when the cursor's place is unknown.
std::string MoveBytes(int r0, int c0, int r, int c) {
  std::string best = "\x1b[";
  if (r != 0 || c != 0) AppendNumber(best, r + 1);
  if (c != 0) {
    best += ';';
    AppendNumber(best, c + 1);
  }
  best += 'H';
  if (r0 < 0 || c0 < 0) return best;
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (r0 == r) {
    if (c == c0) return "";
    if (c > c0) consider(Csi(c - c0, 'C'));
    if (c < c0) consider(c0 - c <= 3 ? std::string(size_t(c0 - c), '\b') : Csi(c0 - c, 'D'));
    consider(Csi(c + 1, 'G'));
  } else if (c0 == c) {
    consider(r > r0 ? Csi(r - r0, 'B') : Csi(r0 - r, 'A'));
  }
  return best;
}

void MoveTo(Emitter& e, int r, int c) {
  e.out += MoveBytes(e.shown.row, e.shown.col, r, c);
  e.shown.row = r;
  e.shown.col = c;
}

bool NeedsForeground(const TermCell& cell) {
  return !IsBlankGlyph(cell.ch) || cell.underline;
}

// The pen can write the cell as it is.
bool PenFits(const TermPen& pen, const TermCell& cell) {
  if (pen.bg != cell.bg || pen.underline != int(cell.underline)) return false;
  return !NeedsForeground(cell) || pen.fg == cell.fg;
}

void SetPen(Emitter& e, const TermCell& cell) {
  TermPen& pen = e.shown.pen;
  if (PenFits(pen, cell)) return;
  bool unknown = pen.fg < 0 && pen.bg < 0 && pen.underline < 0;
  std::string params;
  auto add = [&params](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (unknown) {
    add("0");
    pen.underline = 0;
  }
  if (pen.underline != int(cell.underline)) add(cell.underline ? "4" : "24");
  if (NeedsForeground(cell) && pen.fg != cell.fg) {
    add(ColorParams(cell.fg, false, e.config.depth));
    pen.fg = cell.fg;
  }
  if (pen.bg != cell.bg) add(ColorParams(cell.bg, true, e.config.depth));
  pen.bg = cell.bg;
  pen.underline = cell.underline;
  e.out += "\x1b[" + params + "m";
}

void PutGlyph(Emitter& e, const TermCell& cell) {
  SetPen(e, cell);
  e.out += IsBlankGlyph(cell.ch) ? std::string_view(" ") : Cp437Utf8(cell.ch);
  e.shown.col++;
  // Past the last column the terminal waits to wrap: the place is unclear.
  if (e.shown.col >= e.shown.geometry.cols) e.shown.row = e.shown.col = -1;
}

// Clears the whole terminal to the border colour.
void Repaint(Emitter& e, const TermGeometry& g, uint8_t border) {
  TermShown& s = e.shown;
  s.geometry = g;
  s.border = border;
  TermCell blank;
  blank.bg = border;
  SetPen(e, blank);
  if (e.config.bce) {
    e.out += "\x1b[2J";
  } else {
    for (int r = 0; r < g.rows; ++r) {
      MoveTo(e, r, 0);
      e.out.append(size_t(g.cols), ' ');
      s.row = s.col = -1;
    }
  }
  s.cells.fill(blank);
  s.known = true;
  s.message = false;
}

// Unchanged cells between the cursor and column c of the screen row that
// the pen can rewrite in fewer bytes than a cursor move takes.
bool RewriteGap(Emitter& e, const TermFrame& f, const TermGeometry& g, int row, int col) {
  TermShown& s = e.shown;
  if (s.row != g.top + row || s.col < g.left || s.col >= g.left + col) return false;
  size_t move = MoveBytes(s.row, s.col, g.top + row, g.left + col).size();
  size_t bytes = 0;
  int from = row * kScreenColumns + (s.col - g.left), to = row * kScreenColumns + col;
  for (int i = from; i < to; ++i) {
    if (!PenFits(s.pen, f.cells[i])) return false;
    bytes += IsBlankGlyph(f.cells[i].ch) ? 1 : Cp437Utf8(f.cells[i].ch).size();
    if (bytes >= move) return false;
  }
  for (int i = from; i < to; ++i) PutGlyph(e, f.cells[i]);
  return true;
}

void WriteCells(Emitter& e, const TermFrame& f, const TermGeometry& g) {
  for (int i = 0; i < kCells; ++i) {
    if (SameLook(e.shown.cells[i], f.cells[i])) continue;
    int row = i / kScreenColumns, col = i % kScreenColumns;
    if (!RewriteGap(e, f, g, row, col)) MoveTo(e, g.top + row, g.left + col);
    PutGlyph(e, f.cells[i]);
    e.shown.cells[i] = f.cells[i];
  }
}

void PlaceCursor(Emitter& e, const TermCursor& c, const TermGeometry& g) {
  TermShown& s = e.shown;
  if (!c.visible) {
    if (s.cursorShown != 0) e.out += "\x1b[?25l";
    s.cursorShown = 0;
    return;
  }
  int shape = c.block ? 1 : 3;  // blinking block or underline
  if (s.cursorShape != shape) e.out += "\x1b[" + std::to_string(shape) + " q";
  s.cursorShape = shape;
  MoveTo(e, g.top + c.row, g.left + c.col);
  if (s.cursorShown != 1) e.out += "\x1b[?25h";
  s.cursorShown = 1;
}

// A frame that reaches the terminal in one piece appears at once anyway;
// only a longer one needs the brackets that hold it back until its end.
std::string Framed(const EncodeConfig& c, std::string body) {
  if (body.empty() || !c.sync || body.size() <= kTerminalPieceBytes) return body;
  std::string out;
  out.reserve(body.size() + kSyncBegin.size() + kSyncEnd.size());
  out += kSyncBegin;
  out += body;
  out += kSyncEnd;
  return out;
}

}  // namespace

TermGeometry PlaceScreen(int rows, int cols) {
  TermGeometry g;
  g.rows = rows;
  g.cols = cols;
  g.fits = rows >= kScreenRows && cols >= kScreenColumns;
  if (g.fits) {
    g.top = (rows - kScreenRows) / 2;
    g.left = (cols - kScreenColumns) / 2;
  }
  return g;
}

void ForgetShown(TermShown& shown) {
  shown = TermShown{};
}

namespace {

std::string MakeColorParams(int pcColor, bool background, ColorDepth depth) {
  std::string s;
  switch (depth) {
    case ColorDepth::TrueColor: {
      Rgb c = kVgaPalette[pcColor];
      s = background ? "48;2;" : "38;2;";
      s += std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b);
      break;
    }
    case ColorDepth::Cube256:
      s = background ? "48;5;" : "38;5;";
      s += std::to_string(Nearest256(kVgaPalette[pcColor]));
      break;
    case ColorDepth::Ansi16: {
      int a = AnsiColorFor(pcColor);
      int base = a < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
      s = std::to_string(base + (a & 7));
      break;
    }
  }
  return s;
}

// Every colour's parameters, worked out once: depth, then background,
// then colour.
using ParamTable = std::array<std::array<std::array<std::string, 16>, 2>, 3>;
ParamTable MakeParamTable() {
  ParamTable t;
  for (int d = 0; d < 3; ++d) {
    for (int b = 0; b < 2; ++b) {
      for (int c = 0; c < 16; ++c) t[d][b][c] = MakeColorParams(c, b == 1, ColorDepth(d));
    }
  }
  return t;
}

}  // namespace

std::string ColorParams(int pcColor, bool background, ColorDepth depth) {
  static const ParamTable kTable = MakeParamTable();
  return kTable[int(depth)][background ? 1 : 0][pcColor & 15];
}

std::string EncodeFrame(TermShown& shown, const TermFrame& frame,
                        const TermGeometry& g, const EncodeConfig& c) {
  Emitter e{shown, c, {}};
  if (!shown.known || shown.message || !(shown.geometry == g) || shown.border != frame.border) {
    Repaint(e, g, frame.border);
  }
  WriteCells(e, frame, g);
  PlaceCursor(e, frame.cursor, g);
  return Framed(c, std::move(e.out));
}

bool FrameDiffers(const TermShown& shown, const TermFrame& frame, const TermGeometry& g) {
  if (!shown.known || shown.message || !(shown.geometry == g) || shown.border != frame.border) {
    return true;
  }
  for (int i = 0; i < kCells; ++i) {
    if (!SameLook(shown.cells[i], frame.cells[i])) return true;
  }
  const TermCursor& c = frame.cursor;
  if (!c.visible) return shown.cursorShown != 0;
  return shown.cursorShown != 1 || shown.cursorShape != (c.block ? 1 : 3) ||
         shown.row != g.top + c.row || shown.col != g.left + c.col;
}

std::string EncodeTooSmall(TermShown& shown, const TermGeometry& g, const EncodeConfig& c) {
  if (shown.message && shown.geometry == g) return "";
  std::string text = "Please enlarge the terminal to 80x25 (now " + std::to_string(g.cols) +
                     "x" + std::to_string(g.rows) + ")";
  if (g.cols > 1 && int(text.size()) > g.cols - 1) text.resize(size_t(g.cols - 1));
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H" + text;
  ForgetShown(shown);
  shown.message = true;
  shown.geometry = g;
  shown.cursorShown = 0;
  return Framed(c, std::move(out));
}

std::string EncodeStatusLine(const TermGeometry& g, const EncodeConfig& c, const std::string& text) {
  if (!g.fits || g.rows < 1 || g.cols < 2) return "";
  std::string shown;
  for (char ch : text) shown += ch >= ' ' && ch <= '~' ? ch : '?';
  if (int(shown.size()) > g.cols - 1) shown.resize(size_t(g.cols - 1));
  shown.resize(size_t(g.cols - 1), ' ');
  return Framed(c, "\x1b" "7\x1b[" + std::to_string(g.rows) + ";1H\x1b[0;7m" + shown + "\x1b[0m\x1b" "8");
}

}  // namespace pav
