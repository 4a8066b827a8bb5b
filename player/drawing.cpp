// SPDX-License-Identifier: MIT
// Text and drawing commands.  Two colour states are kept apart: the script
// colours (set by COLOR only; used for PRINT's foreground and for PAINT,
// BOX and BORDER) and the console's text colours (those of ordinary text
// output: CLS and the text of PRINT).  COLOR sets both; PRINT copies the
// script foreground into the text colours.  None of these commands touches
// the screen store.  Positions and rectangles are used as read: the console
// clips whatever lies off the screen.
#include "player/commands.h"
#include "player/keyword_table.h"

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
    int16_t v[NumbersOf("COLOR")];
    CommaList(line, v, NumbersOf("COLOR"));
    return SetColours(p, v[0], v[1]);
  }
  uint16_t a = uint16_t(ValueFromColumn(line, ColumnOf("COLOR")));
  int fg = (a & 15) + ((a & 0x80) ? 16 : 0);
  SetColours(p, fg, (a & 0x70) / 16);
}

void CommandAt(Player& p) {
  int16_t v[NumbersOf("AT")];
  CommaList(p.state.line, v, NumbersOf("AT"));
  p.state.textRow = v[0];
  p.state.textColumn = v[1];
}

void CommandCls(Player& p) { ClearScreen(p.con); }

void CommandPrint(Player& p) {
  SetTextColors(p.con, p.state.scriptFg, p.con.textBg);
  LocateCursor(p.con, p.state.textRow, p.state.textColumn);
  WriteText(p.con, QuotedText(p.state.line, ColumnOf("PRINT")));
}

void CommandPaint(Player& p) {
  int16_t v[NumbersOf("PAINT")];
  CommaList(p.state.line, v, NumbersOf("PAINT"));
  PaintRect(p.con, v[0], v[1], v[2], v[3], ScriptAttr(p.state));
}

// BOX covers: every cell gets the background as its foreground too, then
// the frame goes round the outer ring.
void CommandBox(Player& p) {
  int16_t v[NumbersOf("BOX")];
  CommaList(p.state.line, v, NumbersOf("BOX"));
  InterpreterState& s = p.state;
  s.frameStyle = v[4];
  PaintRect(p.con, v[0], v[1], v[2], v[3], (16 * s.scriptBg + s.scriptBg) & 0xFF);
  DrawFrame(p.con, v[0], v[1], v[2], v[3], s.frameStyle, ScriptAttr(s));
}

void CommandBorder(Player& p) {
  int16_t n = ValueFromColumn(p.state.line, ColumnOf("BORDER"));
  p.state.frameStyle = n == 0 ? int16_t(1) : n;
  DrawFrame(p.con, 1, 1, 25, 80, p.state.frameStyle, ScriptAttr(p.state));
}

}  // namespace pav
