// SPDX-License-Identifier: MIT
// How the machine's cells and cursor look on the terminal: colour and
// monochrome attributes, blink and ice, the cursor's shape and place, the
// mouse pointer and the display start address.
#include "frontends/terminal/frame.h"

#include <gtest/gtest.h>

namespace pav {
namespace {

struct LookCase {
  uint8_t attr;
  bool mono, blinkOn, ice;
  uint8_t fg, bg;
  bool underline, shown;  // shown: the character is drawn
};

TEST(TerminalFrame, AttributeLooks) {
  const LookCase cases[] = {
      {0x1E, false, true, false, 14, 1, false, true},
      {0x9E, false, true, false, 14, 1, false, true},   // blinking, on phase
      {0x9E, false, false, false, 14, 1, false, false}, // blinking, off phase
      {0x9E, false, false, true, 14, 9, false, true},   // ice: bright background
      {0xF0, false, true, true, 0, 15, false, true},
      {0x07, true, true, false, 7, 0, false, true},     // normal
      {0x0F, true, true, false, 15, 0, false, true},    // bright
      {0x70, true, true, false, 0, 7, false, true},     // reverse
      {0x78, true, true, false, 0, 7, false, true},
      {0x01, true, true, false, 7, 0, true, true},      // underline
      {0x09, true, true, false, 15, 0, true, true},     // bright underline
      {0x00, true, true, false, 0, 0, false, true},     // not shown
      {0x88, true, true, false, 0, 0, false, true},
      {0x1E, true, true, false, 15, 0, false, true},    // colours shown as normal
      {0x81, true, false, false, 7, 0, false, false},   // blinking underline, off phase
  };
  for (const LookCase& c : cases) {
    ComposeOptions o;
    o.blinkOn = c.blinkOn;
    o.ice = c.ice;
    TermCell cell = TermLook('A', c.attr, c.mono, o);
    SCOPED_TRACE(testing::Message() << "attr " << int(c.attr) << (c.mono ? " mono" : ""));
    EXPECT_EQ(cell.bg, c.bg);
    EXPECT_EQ(cell.underline, c.underline);
    EXPECT_EQ(cell.ch, c.shown ? 'A' : ' ');
    if (c.shown) {
      EXPECT_EQ(cell.fg, c.fg);
    }
  }
}

struct CursorCase {
  AdapterKind adapter;
  uint8_t start, end;
  uint16_t pos, crtStart;
  bool visible, block;
  int row, col;
};

TEST(TerminalFrame, Cursor) {
  const CursorCase cases[] = {
      {AdapterKind::Vga, 6, 7, 0x0305, 0, true, false, 3, 5},
      {AdapterKind::Vga, 0, 7, 0x0000, 0, true, true, 0, 0},
      {AdapterKind::Vga, 4, 7, 0x184F, 0, true, true, 24, 79},
      {AdapterKind::Vga, 0x26, 7, 0x0305, 0, false, false, 0, 0},  // switched off
      {AdapterKind::Vga, 7, 6, 0x0305, 0, false, false, 0, 0},     // start after end
      {AdapterKind::Vga, 6, 7, 0x1900, 0, false, false, 0, 0},     // below the screen
      {AdapterKind::Vga, 6, 7, 0x0350, 0, false, false, 0, 0},     // past the last column
      {AdapterKind::Vga, 6, 7, 0x0305, 80, true, false, 2, 5},     // display start moved
      {AdapterKind::Vga, 6, 7, 0x0005, 80, false, false, 0, 0},
      {AdapterKind::Mda, 11, 12, 0x0102, 0, true, false, 1, 2},
      {AdapterKind::Mda, 0, 13, 0x0102, 0, true, true, 1, 2},
  };
  for (const CursorCase& c : cases) {
    Machine m;
    ResetMachine(m, c.adapter);
    m.cursorStart = c.start;
    m.cursorEnd = c.end;
    m.cursorPos[0] = c.pos;
    m.crtStart = c.crtStart;
    TermCursor t = CursorLook(m);
    SCOPED_TRACE(testing::Message() << "shape " << int(c.start) << "-" << int(c.end) << " at " << c.pos);
    EXPECT_EQ(t.visible, c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(t.block, c.block);
    EXPECT_EQ(t.row, c.row);
    EXPECT_EQ(t.col, c.col);
  }
}

TEST(TerminalFrame, ComposesTheDisplayedPageWithPointerAndBorder) {
  Machine m;
  ResetMachine(m, AdapterKind::Vga);
  m.video[0] = 'H';
  m.video[1] = 0x1F;
  m.video[160] = 'S';  // row 2: shown first when the display starts 80 cells on
  m.video[161] = 0x9C;
  m.border = 4;
  m.mouse.level = 0;
  m.mouse.x = 8;  // the pointer on cell (0, 1)
  m.mouse.y = 0;
  ComposeOptions o;
  TermFrame f = ComposeFrame(m, o);
  EXPECT_EQ(f.cells[0], (TermCell{'H', 15, 1, false}));
  EXPECT_EQ(f.cells[1], (TermCell{' ', 7, 0, false}));  // no pointer unless asked
  EXPECT_EQ(f.border, 4);
  EXPECT_TRUE(f.anyBlink);
  o.showPointer = true;
  f = ComposeFrame(m, o);
  EXPECT_EQ(f.cells[1], (TermCell{' ', 0, 7, false}));  // colours inverted
  m.mouse.level = -1;
  EXPECT_EQ(ComposeFrame(m, o).cells[1], (TermCell{' ', 7, 0, false}));
  m.crtStart = 80;
  f = ComposeFrame(m, o);
  EXPECT_EQ(f.cells[0], (TermCell{'S', 12, 1, false}));
  ResetMachine(m, AdapterKind::Hercules);
  m.border = 4;
  EXPECT_EQ(ComposeFrame(m, o).border, 0);
}

TEST(TerminalFrame, BlinkRate) {
  // 16 frames on and 16 off at 70 frames a second
  const struct {
    double seconds;
    bool on;
  } cases[] = {{0, true}, {0.2, true}, {0.23, false}, {0.45, false}, {0.46, true}, {0.69, false}};
  for (const auto& c : cases) EXPECT_EQ(BlinkOnAt(c.seconds), c.on) << c.seconds;
  EXPECT_NEAR(SecondsToPhaseChange(0.1, false), 16.0 / 70 - 0.1, 1e-9);
  EXPECT_NEAR(SecondsToPhaseChange(0.3, false), 32.0 / 70 - 0.3, 1e-9);
}

}  // namespace
}  // namespace pav
