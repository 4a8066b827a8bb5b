// SPDX-License-Identifier: MIT
// How cells look in recordings and pictures, and the redraw of changes.
#include "frontends/record_render.h"

#include <gtest/gtest.h>

#include <vector>

namespace pav {
namespace {

// One row of the table below. The name is printed when its row fails, so it should say what the
// row is about.
struct LookCase {
  const char* name;
  uint8_t ch, attr;
  LookOptions options;
  CellLook want;
};

TEST(CellLooks, ColourMonochromeIceAndBlink) {
  const LookOptions colour{}, mono{true, false}, ice{false, true};
  // Each wanted look lists character, foreground, background, underline and blink. Attribute 9Eh
  // splits into foreground 14, background 1 and bit 7, which means blink in colour but adds 8 to
  // the background under ice, giving 9.
  const LookCase cases[] = {
      {"colour", 'A', 0x1E, colour, {'A', 14, 1, false, false}},
      {"blink keeps the dark background", 'A', 0x9E, colour, {'A', 14, 1, false, true}},
      {"ice makes it bright, no blink", 'A', 0x9E, ice, {'A', 14, 9, false, false}},
      {"a blinking blank does not blink", ' ', 0x9E, colour, {' ', 14, 1, false, false}},
      {"mono normal", 'A', 0x07, mono, {'A', 7, 0, false, false}},
      {"mono bright underline", 'A', 0x09, mono, {'A', 15, 0, true, false}},
      {"mono reverse", 'A', 0x70, mono, {'A', 0, 7, false, false}},
      {"mono nothing shown", 'A', 0x00, mono, {'A', 0, 0, false, false}},
      {"mono colours become normal", 'A', 0x1E, mono, {'A', 15, 0, false, false}},
      {"a blinking underline blinks", ' ', 0x81, mono, {' ', 7, 0, true, true}},
  };
  for (const LookCase& c : cases) {
    EXPECT_EQ(LookOfCell(c.ch, c.attr, c.options), c.want) << c.name;
  }
}

TEST(CellLooks, TheOffPhaseHidesOnlyBlinkingCharacters) {
  CellLook blinking = LookOfCell('*', 0x8F, LookOptions{});
  EXPECT_EQ(InPhase(blinking, true).ch, '*');
  EXPECT_EQ(InPhase(blinking, false).ch, ' ');
  // The same white on black without bit 7, so the off phase must leave the star alone.
  CellLook steady = LookOfCell('*', 0x0F, LookOptions{});
  EXPECT_EQ(InPhase(steady, false).ch, '*');
}

TEST(ScreenPictures, RedrawingChangesTouchesOnlyTheChangedCells) {
  // The attribute is the high byte and the character the low one: grey blanks on black.
  std::vector<uint16_t> cells(2000, 0x0720);
  ScreenLook before = LookOfCells(cells, LookOptions{});
  Picture p = DrawScreenLook(before, true);
  cells[3 * 80 + 10] = 0x4EDB;  // row 4, column 11: a yellow block on red
  cells[5 * 80 + 12] = 0x1F41;
  ScreenLook after = LookOfCells(cells, LookOptions{});
  // Redraws in place, so p must already hold the before screen in the same phase. The two changed
  // cells are corners of a 3 x 3 rectangle that also spans unchanged cells.
  CellRect r = RedrawChanged(p, before, true, after, true);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.bottom, 5);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 12);
  // A full drawing is the reference: a missed cell or a stray dot would differ.
  EXPECT_TRUE(p.dots == DrawScreenLook(after, true).dots);
  EXPECT_TRUE(RedrawChanged(p, after, true, after, true).empty());
}

TEST(ScreenPictures, AMachinesPointerInvertsItsCell) {
  Machine m;
  ResetMachine(m, AdapterKind::Vga);
  for (int i = 0; i < 4000; i += 2) m.video[size_t(i)] = ' ', m.video[size_t(i) + 1] = 0x1E;
  m.mouse.level = 0;  // shown
  // Pointer positions count 8 to a cell both ways, so this is column 5, row 1 from 0.
  m.mouse.x = 8 * 5;
  m.mouse.y = 8 * 1;
  ScreenLook look = LookOfMachine(m, LookOptions{});
  EXPECT_EQ(look.cells[1 * 80 + 5].bg, 6);  // 1Eh inverted is 61h
  EXPECT_EQ(look.cells[1 * 80 + 5].fg, 1);
  EXPECT_EQ(look.cells[0].bg, 1);
  // Hidden again with video memory not rewritten, so the inversion must exist only in the look.
  m.mouse.level = -1;
  EXPECT_EQ(LookOfMachine(m, LookOptions{}).cells[1 * 80 + 5].bg, 1);
}

}  // namespace
}  // namespace pav
