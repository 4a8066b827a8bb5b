// SPDX-License-Identifier: MIT
// Text and drawing commands.  Two colour states are kept apart: the script
// colours (set by COLOR only; used for PRINT's foreground and for PAINT,
// BOX and BORDER) and the console's text colours (those of ordinary text
// output: CLS and the text of PRINT).  COLOR sets both; PRINT copies the
// script foreground into the text colours.  None of these commands touches
// the screen store.  Positions and rectangles are used as read: the console
// clips whatever lies off the screen.
#include "player/commands.h"

namespace pav {

namespace {

int ScriptAttr(const InterpreterState& s) { return MakeAttr(s.scriptFg, s.scriptBg); }

void SetColours(Player& p, int fg, int bg) {
  p.state.scriptFg = int16_t(fg);
  p.state.scriptBg = int16_t(bg);
  SetTextColors(p.con, fg, bg);
}

}  // namespace

// COLOR f,b or COLOR a: an attribute byte, its blink bit making the
// foreground 16-31.
void CommandColor(Player& p) {
  const std::string& line = p.state.line;
  if (line.find(',') != std::string::npos) {
    int16_t v[kColorNumbers];
    CommaList(line, v, kColorNumbers);
    return SetColours(p, v[0], v[1]);
  }
  uint16_t a = uint16_t(ValueFromColumn(line, kColorAttributeColumn));
  int fg = (a & 15) + ((a & 0x80) ? 16 : 0);
  SetColours(p, fg, (a & 0x70) / 16);
}

void CommandAt(Player& p) {
  int16_t v[kAtNumbers];
  CommaList(p.state.line, v, kAtNumbers);
  p.state.textRow = v[0];
  p.state.textColumn = v[1];
}

void CommandCls(Player& p) { ClearScreen(p.con); }

void CommandPrint(Player& p) {
  SetTextColors(p.con, p.state.scriptFg, p.con.textBg);
  LocateCursor(p.con, p.state.textRow, p.state.textColumn);
  WriteText(p.con, QuotedText(p.state.line, kPrintTextColumn));
}

void CommandPaint(Player& p) {
  int16_t v[kPaintNumbers];
  CommaList(p.state.line, v, kPaintNumbers);
  PaintRect(p.con, v[0], v[1], v[2], v[3], ScriptAttr(p.state));
}

// BOX covers: every cell gets the background as its foreground too, then
// the frame goes round the outer ring.
void CommandBox(Player& p) {
  int16_t v[kBoxNumbers];
  CommaList(p.state.line, v, kBoxNumbers);
  InterpreterState& s = p.state;
  s.frameStyle = v[4];
  PaintRect(p.con, v[0], v[1], v[2], v[3], (16 * s.scriptBg + s.scriptBg) & 0xFF);
  DrawFrame(p.con, v[0], v[1], v[2], v[3], s.frameStyle, ScriptAttr(s));
}

void CommandBorder(Player& p) {
  int16_t n = ValueFromColumn(p.state.line, kBorderColumn);
  p.state.frameStyle = n == 0 ? int16_t(1) : n;
  DrawFrame(p.con, 1, 1, 25, 80, p.state.frameStyle, ScriptAttr(p.state));
}

}  // namespace pav
