// SPDX-License-Identifier: MIT
// Terminal frames from the screen look.
#include "frontends/terminal/frame.h"

namespace pav {

namespace {

TermCell TermCellOf(const CellLook& look) { return {look.ch, look.fg, look.bg, look.underline, false}; }

// The BIOS keeps the shape in the scan lines of an 8-line cell on colour
// adapters and of a 14-line one on monochrome ones.
TermCursor CursorOf(const ScreenLook& look) {
  TermCursor t;
  // A hidden cursor keeps the default place and shape, so two hidden cursors compare equal
  // wherever the machine has them.
  if (!look.cursorVisible) return t;
  int height = look.mono ? 14 : 8;
  t.visible = true;
  t.row = look.cursorRow;
  t.col = look.cursorCol;
  t.block = (look.cursorShape.end - look.cursorShape.start + 1) * 2 >= height;
  return t;
}

LookOptions TerminalLook(const Machine& m, const ComposeOptions& o) {
  LookOptions lo = LookFor(m);
  // The caller's choices replace whatever LookFor set for ice and the pointer.
  lo.ice = o.ice;
  lo.pointer = o.showPointer;
  return lo;
}

}  // namespace

TermFrame FrameOfLook(const ScreenLook& look, bool blinkOn) {
  TermFrame f;
  for (int i = 0; i < kScreenCells; ++i) f.cells[size_t(i)] = TermCellOf(InPhase(look.cells[size_t(i)], blinkOn));
  f.border = look.border;
  f.cursor = CursorOf(look);
  f.anyBlink = look.anyBlink;
  return f;
}

TermFrame SteadyFrameOfLook(const ScreenLook& look) {
  TermFrame f = FrameOfLook(look, true);
  for (int i = 0; i < kScreenCells; ++i) f.cells[size_t(i)].blink = look.cells[size_t(i)].blink;
  f.anyBlink = false;  // nothing changes with the phase
  return f;
}

TermCell TermLook(uint8_t ch, uint8_t attr, bool mono, const ComposeOptions& o) {
  LookOptions lo;
  lo.mono = mono;
  lo.ice = o.ice;
  return TermCellOf(InPhase(LookOfCell(ch, attr, lo), o.blinkOn));
}

TermCursor CursorLook(const Machine& m) { return CursorOf(LookOfMachine(m, LookFor(m))); }

TermFrame ComposeFrame(const Machine& m, const ComposeOptions& o) {
  return FrameOfLook(LookOfMachine(m, TerminalLook(m, o)), o.blinkOn);
}

}  // namespace pav
