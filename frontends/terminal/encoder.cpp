// SPDX-License-Identifier: MIT
// Frame encoding: a full repaint when the terminal's picture is not known
// (or a clear when that is shorter), then the changed cells
// (frontends/terminal/changes.h), then the cursor.
#include "frontends/terminal/encoder.h"

#include <array>
#include <string_view>

#include "frontends/terminal/changes.h"

namespace pav {

namespace {

constexpr std::string_view kSyncBegin = "\x1b[?2026h", kSyncEnd = "\x1b[?2026l";

bool HasBorderArea(const TermGeometry& g) { return g.rows != kScreenRows || g.cols != kScreenColumns; }

bool CanClear(const EncodeConfig& c) { return c.bce && c.eraseDisplay; }

TermCell Blank(uint8_t bg) {
  TermCell blank;
  blank.bg = bg;
  return blank;
}

// Erases the whole terminal to one colour.
void Clear(Emitter& e, uint8_t fill) {
  SetPen(e, Blank(fill));
  e.out += "\x1b[2J";
  e.shown.cells.fill(Blank(fill));
}

// Clears the whole terminal to the border colour; with no border to be
// seen, to the colour given.
void Repaint(Emitter& e, const TermGeometry& g, uint8_t border, uint8_t fill) {
  TermShown& s = e.shown;
  s.geometry = g;
  s.border = border;
  if (CanClear(e.config)) {
    Clear(e, HasBorderArea(g) ? border : fill);
  } else {
    SetPen(e, Blank(border));
    for (int r = 0; r < g.rows; ++r) {
      MoveTo(e, r, 0);
      e.out.append(size_t(g.cols), ' ');
      s.row = s.col = -1;
    }
    s.cells.fill(Blank(border));
  }
  s.known = true;
  s.message = false;
}

bool NeedsRepaint(const TermShown& shown, const TermFrame& frame, const TermGeometry& g) {
  return !shown.known || shown.message || !(shown.geometry == g) ||
         (shown.border != frame.border && HasBorderArea(g));
}

// The background most of the frame's blank cells have: the colour a clear
// of the whole screen saves most with.
uint8_t CommonBackground(const TermFrame& f, uint8_t otherwise) {
  std::array<int, 16> count{};
  for (const TermCell& cell : f.cells) {
    if (Erasable(cell)) count[cell.bg & 15]++;
  }
  int best = otherwise & 15;
  for (int c = 0; c < 16; ++c) {
    if (count[c] > count[best]) best = c;
  }
  return uint8_t(best);
}

// At least the bytes of clearing to `fill` and writing the frame on it:
// every run of cells that look alike but not blank in that colour costs
// a byte or more.
size_t LeastAfterClear(const TermFrame& f, uint8_t fill) {
  size_t runs = 0;
  for (int i = 0; i < kScreenCells; ++i) {
    const TermCell& cell = f.cells[i];
    if (SameLook(cell, Blank(fill))) continue;
    if (i % kScreenColumns == 0 || !SameLook(f.cells[i - 1], cell)) runs++;
  }
  return 4 + runs;
}

// Clearing to `fill` first and writing the frame then: what the terminal
// would show after the clear, the bytes of the clear and the plan.
struct AfterClear {
  TermShown shown;
  size_t clear = 0;
  ChangesPlan plan;
  size_t bytes() const { return clear + plan.bytes; }
};

AfterClear PlanAfterClear(const TermShown& shown, const TermFrame& f, const TermGeometry& g,
                          const EncodeConfig& c, uint8_t fill, TermPlace cursor) {
  AfterClear a{shown, 0, {}};
  Emitter e{a.shown, c, {}};
  Clear(e, fill);
  a.clear = e.out.size();
  a.plan = PlanChanges(a.shown, f, g, c, cursor);
  return a;
}

// Where the frame puts the cursor (row -1: hidden).
TermPlace CursorPlace(const TermCursor& c, const TermGeometry& g) {
  if (!c.visible) return {};
  return {g.top + c.row, g.left + c.col};
}

// Writes the changes over what the terminal shows, or over a full clear
// when that is shorter: a new screen on one colour, say.
void WriteFrame(Emitter& e, const TermFrame& f, const TermGeometry& g, TermPlace cursor) {
  ChangesPlan over = PlanChanges(e.shown, f, g, e.config, cursor);
  if (CanClear(e.config)) {
    uint8_t fill = HasBorderArea(g) ? e.shown.border : CommonBackground(f, e.shown.border);
    if (over.bytes > LeastAfterClear(f, fill)) {
      AfterClear cleared = PlanAfterClear(e.shown, f, g, e.config, fill, cursor);
      if (cleared.bytes() < over.bytes) {
        Clear(e, fill);
        return WriteChanges(e, f, g, cleared.plan);
      }
    }
  }
  WriteChanges(e, f, g, over);
}

// A repaint, when the terminal's picture is not known: onto the border
// colour or, with no border to be seen, whichever colour leaves less to
// write.
void RepaintFrame(Emitter& e, const TermFrame& f, const TermGeometry& g, TermPlace cursor) {
  uint8_t fill = f.border;
  if (!HasBorderArea(g) && CanClear(e.config)) {
    uint8_t common = CommonBackground(f, f.border);
    TermShown unknown = e.shown;
    unknown.pen = TermPen{};
    if (PlanAfterClear(unknown, f, g, e.config, common, cursor).bytes() <
        PlanAfterClear(unknown, f, g, e.config, fill, cursor).bytes()) {
      fill = common;
    }
  }
  Repaint(e, g, f.border, fill);
  WriteChanges(e, f, g, PlanChanges(e.shown, f, g, e.config, cursor));
}

void PlaceCursor(Emitter& e, const TermCursor& c, const TermGeometry& g) {
  TermShown& s = e.shown;
  if (!c.visible) {
    if (s.cursorShown != 0) e.out += "\x1b[?25l";
    s.cursorShown = 0;
    return;
  }
  int shape = c.block ? 1 : 3;  // blinking block or underline
  if (e.config.cursorShapes && s.cursorShape != shape) e.out += "\x1b[" + std::to_string(shape) + " q";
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
    // An odd spare row or column goes to the bottom or right: 30 rows give top 2, with 3 rows
    // below. When the screen does not fit, both offsets stay 0.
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
      // Colours 8 to 15 use the bright ranges: 12 as a foreground is 90 + 4 = 94, as a background
      // 104.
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

const std::string& ColorParams(int pcColor, bool background, ColorDepth depth) {
  static const ParamTable kTable = MakeParamTable();
  return kTable[int(depth)][background ? 1 : 0][pcColor & 15];
}

std::string EncodeFrame(TermShown& shown, const TermFrame& frame,
                        const TermGeometry& g, const EncodeConfig& c) {
  Emitter e{shown, c, {}};
  TermPlace cursor = CursorPlace(frame.cursor, g);
  if (NeedsRepaint(shown, frame, g)) {
    RepaintFrame(e, frame, g, cursor);
  } else {
    shown.border = frame.border;  // unseen: no border around the screen
    WriteFrame(e, frame, g, cursor);
  }
  PlaceCursor(e, frame.cursor, g);
  return Framed(c, std::move(e.out));
}

bool FrameDiffers(const TermShown& shown, const TermFrame& frame, const TermGeometry& g) {
  if (NeedsRepaint(shown, frame, g)) return true;
  for (int i = 0; i < kScreenCells; ++i) {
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
  // Stops one short of the width, so the text never reaches the last column and cannot wrap: 30
  // columns get 29 characters.
  if (g.cols > 1 && int(text.size()) > g.cols - 1) text.resize(size_t(g.cols - 1));
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J\x1b[H" + text;
  ForgetShown(shown);
  // Makes the next EncodeFrame repaint over the message, while the same message at the same size
  // is not sent again.
  shown.message = true;
  shown.geometry = g;
  shown.cursorShown = 0;
  return Framed(c, std::move(out));
}

std::string EncodeStatusLine(const TermGeometry& g, const EncodeConfig& c, const std::string& text) {
  if (!g.fits || g.rows < 1 || g.cols < 2) return "";
  std::string shown;
  // Works byte by byte, so a UTF-8 character of two bytes becomes two question marks, and control
  // bytes do not reach the terminal.
  for (char ch : text) shown += ch >= ' ' && ch <= '~' ? ch : '?';
  if (int(shown.size()) > g.cols - 1) shown.resize(size_t(g.cols - 1));
  // The padding covers what a longer earlier status left on the row.
  shown.resize(size_t(g.cols - 1), ' ');
  // The literals are split because "\x1b7" would be read as one longer hex escape. TermShown is
  // not told of this line, so removing it takes a ForgetShown, as ShowStatus does.
  return Framed(c, "\x1b" "7\x1b[" + std::to_string(g.rows) + ";1H\x1b[0;7m" + shown + "\x1b[0m\x1b" "8");
}

}  // namespace pav
