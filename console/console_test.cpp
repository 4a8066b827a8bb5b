// SPDX-License-Identifier: MIT
// Console services: frames, rectangles, shifts, packed windows, colours,
// waits and sounds, including what a bad rectangle must never do.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "frontends/headless/headless.h"
#include "frontends/sinks.h"

namespace pav {
namespace {

// Checks the console services against an emulated machine, mostly by drawing and then reading
// cells back. Screen tests share this fixture, which resets the machine as a VGA before the test
// body; packed-window, text and keyboard tests build their own machine. Waits and sounds run
// inside a headless run through TimedRun, where elapsed ticks or a sound log are collected for
// checking afterwards. Here m has to stay declared before con, which is built from it.
struct ConsoleFixture : ::testing::Test {
  Machine m;
  Console con = MakeConsole(m);
  void SetUp() override { ResetMachine(m, AdapterKind::Vga); }
  uint8_t Ch(int r, int c) { return GetCell(con, r, c) & 0xFF; }
  uint8_t At(int r, int c) { return GetCell(con, r, c) >> 8; }
};

using Frames = ConsoleFixture;

TEST_F(Frames, StylesPickTheirSixCharacters) {
  struct Case {
    int style;
    uint8_t horiz, vert, tl, tr, bl, br;
  } cases[] = {{1, 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9}, {2, 0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},
               {3, 0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE}, {4, 0xC4, 0xBA, 0xD6, 0xB7, 0xD3, 0xBD},
               {219, 219, 219, 219, 219, 219, 219},     {0x105, 5, 5, 5, 5, 5, 5}};
  for (const Case& c : cases) {
    DrawFrame(con, 2, 3, 5, 9, c.style, 0x1F);
    EXPECT_EQ(Ch(2, 3), c.tl) << c.style;
    EXPECT_EQ(Ch(2, 5), c.horiz) << c.style;
    EXPECT_EQ(Ch(2, 9), c.tr) << c.style;
    EXPECT_EQ(Ch(3, 3), c.vert) << c.style;
    EXPECT_EQ(Ch(4, 9), c.vert) << c.style;
    EXPECT_EQ(Ch(5, 3), c.bl) << c.style;
    EXPECT_EQ(Ch(5, 9), c.br) << c.style;
    EXPECT_EQ(At(5, 9), 0x1F);
    EXPECT_EQ(Ch(3, 5), ' ') << "the interior is not touched";
  }
}

TEST_F(Frames, Attribute255KeepsTheAttributes) {
  PaintRect(con, 1, 1, 25, 80, 0x4E);
  DrawFrame(con, 1, 1, 3, 3, 1, 255);
  EXPECT_EQ(Ch(1, 1), 0xDA);
  EXPECT_EQ(At(1, 1), 0x4E);
}

using Rects = ConsoleFixture;

TEST_F(Rects, PutRectReadsRowsWidthApartAndSaveRestoreRoundTrip) {
  std::vector<uint16_t> image(2000);
  for (int i = 0; i < 2000; ++i) image[i] = uint16_t(0x1700 | (i % 200));
  // Row 3 starts at image[5] and row 4 at image[5 + 80], so column 12 of row 4 is image[87].
  PutRect(con, 3, 10, 4, 12, 80, std::span<const uint16_t>(image).subspan(5));
  EXPECT_EQ(GetCell(con, 3, 10), image[5]);
  EXPECT_EQ(GetCell(con, 4, 12), image[5 + 80 + 2]);
  std::vector<uint16_t> saved(6);
  SaveRect(con, 3, 10, 4, 12, saved);
  // The saved copy is packed, three cells a row, so index 3 is the first cell of row 4, which came
  // from image[85].
  EXPECT_EQ(saved[3], image[85]);
  ClearScreen(con);
  RestoreRect(con, 3, 10, 4, 12, saved);
  EXPECT_EQ(GetCell(con, 4, 11), image[86]);
}

TEST_F(Rects, BadRectanglesNeverWriteOutsideTheScreenOrArray) {
  // The visible page takes 25 x 80 x 2 = 4000 bytes; what lies beyond it must come through all the
  // calls unchanged.
  std::vector<uint8_t> before(m.video.begin() + 4000, m.video.end());
  std::vector<uint16_t> small(4, 0x4141);
  struct {
    int t, l, b, r;
  } bad[] = {{0, 0, 30, 90}, {-5, -5, -1, -1}, {10, 10, 5, 5}, {25, 79, 40, 200}, {1, 1, 32767, 32767}};
  for (auto& b : bad) {
    PutRect(con, b.t, b.l, b.b, b.r, 80, small);
    PaintRect(con, b.t, b.l, b.b, b.r, 0x70);
    DrawFrame(con, b.t, b.l, b.b, b.r, 2, 0x70);
    ShiftRectLeft(con, b.t, b.l, b.b, b.r, 3, 255);
    ShiftRectRight(con, b.t, b.l, b.b, b.r, 3, 255);
    SaveRect(con, b.t, b.l, b.b, b.r, small);
  }
  EXPECT_EQ(std::vector<uint8_t>(m.video.begin() + 4000, m.video.end()), before);
}

TEST_F(Rects, ShiftsMoveCellsAndBlankTheVacatedColumns) {
  for (int c = 1; c <= 80; ++c) PutCell(con, 1, c, uint8_t('0' + c % 10), uint8_t(c));
  ShiftRectRight(con, 1, 5, 1, 10, 0, 255);  // n = 0: nothing
  EXPECT_EQ(Ch(1, 5), '5');
  // Columns 5 to 10 hold 5, 6, 7, 8, 9, 0. One step right drops the 0, puts 9 in column 10 and
  // blanks column 5, whose attribute stays.
  ShiftRectRight(con, 1, 5, 1, 10, 1, 255);
  EXPECT_EQ(Ch(1, 5), ' ');
  EXPECT_EQ(At(1, 5), 5) << "attribute kept";
  EXPECT_EQ(Ch(1, 6), '5');
  EXPECT_EQ(Ch(1, 10), '9');
  ShiftRectLeft(con, 1, 1, 1, 80, 2, 255);
  EXPECT_EQ(Ch(1, 1), '3');
  EXPECT_EQ(Ch(1, 79), ' ');
  EXPECT_EQ(Ch(1, 80), ' ');
}

TEST_F(Rects, PrintAtCursorWrapsAndLeavesTheCursor) {
  // Two cells remain in row 1, so a and b fill columns 79 and 80 and c goes to row 2.
  LocateCursor(con, 1, 79);
  PrintAtCursor(con, "abc", 0x1E);
  EXPECT_EQ(Ch(1, 80), 'b');
  EXPECT_EQ(Ch(2, 1), 'c');
  EXPECT_EQ(At(2, 1), 0x1E);
  EXPECT_EQ(CursorCol(con), 79);
}

TEST(PackedWindow, RunsAndLiteralSevens) {
  Machine m;
  Console con = MakeConsole(m);
  std::vector<uint16_t> screen(2000, 0);
  // window row 2, columns 3..9: a run of six A's, then a literal 7
  std::vector<uint8_t> packed = {2, 3, 2, 9, 0x07, 0x05, 0x41, 0x1F, 0x07, 0x00, 0x07, 0x4E};
  // The first four bytes are top, left, bottom, right. Byte 7 introduces a run whose count byte is
  // one less than its length: 5 gives six cells, and a literal 7 is written as a run with count 0.
  // Column 9 of row 2 is index 80 + 8.
  UnpackWindow(con, packed, screen, 0);
  for (int c = 3; c <= 8; ++c) EXPECT_EQ(screen[80 + c - 1], 0x1F41) << c;
  EXPECT_EQ(screen[80 + 8], 0x4E07);
  EXPECT_EQ(screen[80 + 9], 0) << "cells outside the window are not touched";
}

TEST(PackedWindow, ColourModes) {
  // Mode 0 leaves attributes alone. The 0x9E case shows mode 1 keeping bit 7 while the rest
  // becomes 0x0F.
  struct {
    int mode;
    uint8_t in, out;
  } cases[] = {{0, 0x1E, 0x1E}, {1, 0x9E, 0x8F}, {2, 0x1E, 0x78}, {3, 0x1E, 0x0F},
               {3, 0x10, 0x70}, {4, 0x17, 0x07}, {4, 0x1E, 0x78}};
  for (auto& c : cases) {
    Machine m;
    Console con = MakeConsole(m);
    std::vector<uint16_t> screen(2000, 0);
    std::vector<uint8_t> packed = {1, 1, 1, 1, 'x', c.in};
    UnpackWindow(con, packed, screen, c.mode);
    EXPECT_EQ(screen[0] >> 8, c.out) << "mode " << c.mode << " attr " << int(c.in);
  }
}

TEST(PackedWindow, TruncatedOrHostileDataStaysInTheArray) {
  Machine m;
  Console con = MakeConsole(m);
  std::vector<uint16_t> screen(2000, 0);
  std::vector<uint8_t> packs[] = {{}, {1, 1}, {1, 1, 25, 80, 0x07, 0xFF}, {5, 5, 1, 1, 'a', 7},
                                  {0, 0, 255, 255, 0x07, 0xFF, 'a', 7}, {25, 80, 25, 80, 7, 255, 'z', 1}};
  for (auto& p : packs) UnpackWindow(con, p, screen, 0);
  // The last pack asks for 256 z's in a window of one cell, row 25, column 80. That is index 24 x
  // 80 + 79 = 1999, and the run has to stop there.
  EXPECT_EQ(screen[1999], 0x017A);
}

TEST(Helpers, AttributesAndRecolouring) {
  // Foreground 31 is 15 plus 16, and the 16 becomes the blink bit: 0x0F, 0x70 and 0x80 together
  // give 0xFF.
  EXPECT_EQ(MakeAttr(31, 7), 0xFF);
  EXPECT_EQ(MakeAttr(14, 1), 0x1E);
  std::vector<uint16_t> cells = {0x7041, 0x1E41, 0x0041, 0x8C41};
  // Attributes 0x70 and 0x00 pass unchanged; 0x1E becomes 0x0F, and 0x8C becomes 0x8F with bit 7
  // kept.
  MonoAttributes(cells, 4);
  EXPECT_EQ(cells[0], 0x7041);
  EXPECT_EQ(cells[1], 0x0F41);
  EXPECT_EQ(cells[2], 0x0041);
  EXPECT_EQ(cells[3], 0x8F41);
  EXPECT_EQ(MaxOf(3, 3), 3);
  EXPECT_EQ(Clamp(90, 1, 80), 80);
  std::vector<int16_t> seq(4, -1);
  // The values run 32766, 32767, -32768; a count of 3 leaves the fourth entry at -1.
  FillSequence(seq, 32766, 3);
  EXPECT_EQ(seq[2], -32768) << "16-bit wrap";
  EXPECT_EQ(seq[3], -1);
}

// Wraps a test body in a headless run with default settings and a new console. Bodies pass their
// measurements out through captured variables.
struct TimedRun {
  static HeadlessRun Run(const std::function<void(Console&)>& body) {
    HeadlessConfig cfg;
    return RunHeadless(cfg, [&](Machine& m) {
      Console con = MakeConsole(m);
      body(con);
      return 0;
    });
  }
};

TEST(Waits, WaitTicksCountsTickBoundaries) {
  struct {
    int n;
    double atLeast, atMost;
  } cases[] = {{0, 0, 0}, {-5, 0, 0}, {1, 0, 1}, {3, 2, 3}};
  for (auto& c : cases) {
    double elapsed = -1;
    TimedRun::Run([&](Console& con) {
      // Starting off a boundary shows that boundaries are counted, not whole ticks: the first
      // comes after about 2/3 of a tick, so n = 3 takes about 2 2/3.
      con.m->cycles += kCyclesPerTick / 3;  // a third of the way into a tick
      double t0 = TicksSinceStart(*con.m);
      WaitTicks(con, c.n);
      elapsed = TicksSinceStart(*con.m) - t0;
    });
    EXPECT_GE(elapsed, c.atLeast) << c.n;
    EXPECT_LE(elapsed, c.atMost) << c.n;
  }
}

TEST(Waits, ShortDelayUnitIsOneFortyFourthOfATick) {
  double elapsed = 0;
  TimedRun::Run([&](Console& con) {
    uint32_t cal = CalibrateDelay(con);
    double t0 = TicksSinceStart(*con.m);
    // 44 units make one tick, and the call with 0 units must add nothing noticeable.
    ShortDelay(con, 44, cal);
    ShortDelay(con, 0, cal);
    elapsed = TicksSinceStart(*con.m) - t0;
  });
  EXPECT_NEAR(elapsed, 1.0, 1e-4);
}

TEST(Sounds, PlaySoundProgramsEachNoteAndStops) {
  TextSink sink;
  TimedRun::Run([&](Console& con) {
    LogSoundTo(*con.m, sink);
    PlaySound(con, 6);
    PlaySound(con, 11);  // nothing after its one-tick wait
  });
  std::string log = sink.text;
  // The divisor is cut, not rounded: 1190000 / 659 is about 1805.8 and gives 1805. The newline in
  // the pattern keeps a longer number from matching.
  EXPECT_NE(log.find(" on 1805\n"), std::string::npos);  // 1190000 / 659
  EXPECT_NE(log.find(" on 2275\n"), std::string::npos);  // 1190000 / 523
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);
  EXPECT_NE(log.rfind(" off\n"), std::string::npos);
}

TEST(TextOutput, WriteTextWrapsAndStopsBelowTheScreen) {
  Machine m;
  Console con = MakeConsole(m);
  SetTextColors(con, 14, 1);
  LocateCursor(con, 25, 79);
  // x and y fill columns 79 and 80; z would land at byte 4000, just past the visible page.
  WriteText(con, "xyz");
  EXPECT_EQ(GetCell(con, 25, 80), 0x1E79);
  EXPECT_EQ(m.video[4000], 0) << "nothing below row 25";
  SetTextColors(con, 7, 4);
  ClearScreen(con);
  // Background 4 and foreground 7 make attribute 0x47, over the blank 0x20.
  EXPECT_EQ(GetCell(con, 12, 40), 0x4720);
  EXPECT_EQ(CursorRow(con), 1);
}

TEST(Keyboard, ReadKeyGivesExtendedKeysAsZeroAndScanCode) {
  Machine m;
  Console con = MakeConsole(m);
  PushKey(m, 0x48, 0);
  PushKey(m, 0x1E, 'a');
  // The explicit length 2 is needed, as a plain literal would end at the zero byte. H is scan code
  // 0x48.
  EXPECT_EQ(ReadKey(con), std::string("\0H", 2));
  EXPECT_EQ(ReadKey(con), "a");
  EXPECT_EQ(ReadKey(con), "");
}

}  // namespace
}  // namespace pav
