// SPDX-License-Identifier: MIT
// The machine's BIOS answers, keyboard buffer, mouse driver, timer and
// speaker, as the console services rely on them.
#include <gtest/gtest.h>

#include "console/console.h"
#include "frontends/sinks.h"
#include "machine/machine.h"

namespace pav {
namespace {

struct AdapterCase {
  AdapterKind kind;
  int code;
  bool mono;
  uint16_t segment;
  uint16_t retracePort;
};

class AdapterDetection : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterDetection, GivesTheAdapterCode) {
  Machine m;
  ResetMachine(m, GetParam().kind);
  Console con = MakeConsole(m);
  DetectAdapter(con);
  EXPECT_EQ(con.adapterCode, GetParam().code);
  EXPECT_EQ(MonochromeTest(con), GetParam().mono);
  EXPECT_EQ(con.segment, GetParam().segment);
  EXPECT_EQ(con.retracePort, GetParam().retracePort);
  EXPECT_EQ(VideoState(con).rows, 25);
  EXPECT_EQ(VideoState(con).columns, 80);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AdapterDetection,
    ::testing::Values(AdapterCase{AdapterKind::Vga, 7, false, 0xB800, 0},
                      AdapterCase{AdapterKind::Ega, 5, false, 0xB800, 0},
                      AdapterCase{AdapterKind::Cga, 3, false, 0xB800, 0x3DA},
                      AdapterCase{AdapterKind::Mda, 1, true, 0xB000, 0},
                      AdapterCase{AdapterKind::Hercules, 2, true, 0xB000, 0}),
    [](const ::testing::TestParamInfo<AdapterCase>& info) { return std::string(AdapterName(info.param.kind)); });

TEST(BiosDataArea, HoldsWhatTheProgramsRead) {
  Machine m;
  ResetMachine(m, AdapterKind::Vga);
  EXPECT_EQ(ReadMemory(m, 0x40, 0x4C) | (ReadMemory(m, 0x40, 0x4D) << 8), 4096);
  EXPECT_EQ(ReadMemory(m, 0x40, 0x84), 24);
  EXPECT_EQ(ReadMemory(m, 0x40, 0x63), 0xD4);
  m.keyFlags = kShiftLeft;
  EXPECT_EQ(ReadMemory(m, 0x40, 0x17), kShiftLeft);
  m.video[0] = 'A';
  EXPECT_EQ(ReadMemory(m, 0xB800, 0), 'A');
  EXPECT_EQ(ReadMemory(m, 0xB000, 0), 0);  // no monochrome buffer on a colour card
}

TEST(Keyboard, RingBufferHoldsFifteenKeysAndPeeks) {
  Machine m;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(PushKey(m, 0x1E, uint8_t('a' + i)));
  EXPECT_FALSE(PushKey(m, 0x1E, 'z'));  // full: the BIOS beeps and drops it
  EXPECT_EQ(PeekKeyWord(m) & 0xFF, 'a');
  EXPECT_EQ(PopKeyWord(m) & 0xFF, 'a');
  EXPECT_EQ(PopKeyWord(m) & 0xFF, 'b');
  // Head and tail as the BIOS data area shows them: flushing is head := tail.
  WriteMemory(m, 0x40, 0x1A, ReadMemory(m, 0x40, 0x1C));
  EXPECT_FALSE(KeyWaiting(m));
}

// A terminal or a paste types faster than the BIOS buffer takes keys: the
// keyboard holds the rest and hands them over, in order, as keys are read.
TEST(Keyboard, ABurstOfTypedKeysWaitsForRoomInOrderWithItsShift) {
  Machine m;
  for (int i = 0; i < 40; ++i) {
    m.keyFlags = (i % 3 == 0) ? kShiftLeft : 0;
    EXPECT_TRUE(TypeKey(m, 0x1E, uint8_t('0' + i)));
  }
  m.keyFlags = 0;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(KeyWaiting(m)) << i;
    EXPECT_EQ(PopKeyWord(m) & 0xFF, '0' + i);
    EXPECT_EQ(m.keyFlags & kShiftLeft, (i % 3 == 0) ? kShiftLeft : 0) << i;
  }
  EXPECT_FALSE(KeyWaiting(m));
}

TEST(Keyboard, FlushingLosesTheKeysHeldForTheBufferToo) {
  for (bool byPointers : {false, true}) {
    Machine m;
    for (int i = 0; i < 20; ++i) TypeKey(m, 0x1E, 'a');
    if (byPointers) {
      WriteMemory(m, 0x40, 0x1A, ReadMemory(m, 0x40, 0x1C));
    } else {
      FlushKeys(m);
    }
    EXPECT_FALSE(KeyWaiting(m));
    EXPECT_TRUE(m.keysAhead.empty()) << byPointers;
    TypeKey(m, 0x1E, 'b');
    EXPECT_EQ(PopKeyWord(m) & 0xFF, 'b');
  }
}

TEST(Timer, TickCountWrapsAtMidnight) {
  Machine m;
  SetTimeOfDay(m, 86399.5);
  uint32_t before = TickCount(m);
  EXPECT_GE(before, kTicksPerDay - 10);
  m.cycles += 10 * kCyclesPerTick;
  EXPECT_LT(TickCount(m), 10u);
  SetTimeOfDay(m, 8 * 3600);
  EXPECT_EQ(HundredthsOfDay(m), 8u * 360000u);
}

TEST(MouseDriver, CountsPressesAndHonoursRanges) {
  Machine m;
  Regs r;
  r.ax = 0;
  MouseDriverCall(m, r);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(m.mouse.level, -1);
  MouseMoved(m, 80, 16);
  MouseButtons(m, 1);
  MouseButtons(m, 0);
  MouseButtons(m, 1);
  r = {};
  r.ax = 5;
  r.bx = 0;
  MouseDriverCall(m, r);
  EXPECT_EQ(r.bx, 2);  // two presses since the last query
  EXPECT_EQ(r.cx, 80);
  EXPECT_EQ(r.dx, 16);
  r = {};
  r.ax = 5;
  MouseDriverCall(m, r);
  EXPECT_EQ(r.bx, 0);  // the count was reset by the query
  r = {};
  r.ax = 7;
  r.cx = 100;
  r.dx = 40;  // given the wrong way round
  MouseDriverCall(m, r);
  MouseMoved(m, 600, 0);
  EXPECT_EQ(m.mouse.x, 100);
}

TEST(MouseDriver, NoDriverAnswersNothing) {
  Machine m;
  m.mouse.installed = false;
  m.int33Vector = false;
  Console con = MakeConsole(m);
  EXPECT_EQ(MouseReset(con), 0);
  MouseButtons(m, 1);
  EXPECT_EQ(MouseState(con).buttons, 0);
}

TEST(Speaker, LogsChangesOfToneAndGate) {
  Machine m;
  TextSink log;
  LogSoundTo(m, log);
  Console con = MakeConsole(m);
  SpeakerTone(con, 1190);
  m.cycles += kCyclesPerTick / 2;
  SpeakerTone(con, 1190);  // no change: no line
  SpeakerTone(con, 2000);
  SpeakerOff(con);
  EXPECT_EQ(log.text, "0.000 on 1190\n0.500 on 2000\n0.500 off\n");
}

TEST(Crtc, StartAddressMovesOnlyOnColourAdapters) {
  for (AdapterKind kind : {AdapterKind::Vga, AdapterKind::Mda}) {
    Machine m;
    ResetMachine(m, kind);
    OutPort(m, 0x3D4, 0x0C);
    OutPort(m, 0x3D5, 0);
    OutPort(m, 0x3D4, 0x0D);
    OutPort(m, 0x3D5, 80);
    EXPECT_EQ(m.crtStart, IsMonochromeAdapter(kind) ? 0 : 80);
  }
}

}  // namespace
}  // namespace pav
