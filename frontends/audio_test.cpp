// SPDX-License-Identifier: MIT
// The speaker's square wave: what is heard for which speaker state, the
// frequencies and edges of rendered tones, and the real-time block clock.
#include "frontends/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "frontends/tone_testing.h"

namespace pav {
namespace {

using testing::FindTones;

// A change to the gate test or the divisor conversion shows up here. 4Fh has higher bits set as
// well, yet counts as on because 1 and 2 are both set. The frequency is worked out even while the
// speaker is off: 1193182 / 2275 = 524.48, and divisor 0 gives 1193182 / 65536 = 18.21.
TEST(ToneTest, SoundsOnlyWithBothGateBits) {
  struct Case {
    uint8_t port61;
    uint16_t divisor;
    bool on;
    double hz;
  } cases[] = {
      {0x03, 1805, true, 661.04}, {0x4F, 1805, true, 661.04}, {0x01, 1805, false, 661.04},
      {0x02, 1805, false, 661.04}, {0x00, 2275, false, 524.48}, {0x03, 0, true, 18.21},
  };
  for (const Case& c : cases) {
    Speaker s;
    s.port61 = c.port61;
    s.divisor = c.divisor;
    ToneState t = ToneOf(s);
    EXPECT_EQ(t.on, c.on) << int(c.port61);
    EXPECT_NEAR(t.hz, c.hz, 0.01) << c.divisor;
  }
}

// The voice keeps its phase and level between calls, so a second call carries on the same wave.
std::vector<int16_t> Render(SquareVoice& v, double seconds) {
  std::vector<int16_t> out(size_t(seconds * v.rate));
  RenderVoice(v, out);
  return out;
}

TEST(SquareVoiceTest, PlaysTheToneAtItsFrequencyAndLevel) {
  for (double hz : {100.0, 523.0, 1318.0, 6400.0}) {
    SquareVoice v;
    SetVoiceTone(v, {true, hz});
    std::vector<int16_t> s = Render(v, 0.5);
    auto tones = FindTones(s, v.rate);
    ASSERT_EQ(tones.size(), 1u) << hz;
    EXPECT_NEAR(tones[0].hz, hz, hz * 0.002);
    int peak = 0;
    for (int16_t x : s) peak = std::max(peak, std::abs(int(x)));
    // At 6400 Hz half a cycle is about 3.4 samples. The edge correction reaches one sample to each
    // side of an edge, so at least one sample still lands on the flat part at full level.
    EXPECT_GE(peak, kVoicePeak * 9 / 10) << hz;
    EXPECT_LE(peak, kVoicePeak * 13 / 10) << hz;
  }
}

TEST(SquareVoiceTest, SwitchingRampsInsteadOfClicking) {
  SquareVoice v;
  SetVoiceTone(v, {true, 440});
  std::vector<int16_t> on = Render(v, 0.01);
  // The first 2 ms rise steadily from nothing.
  for (int k = 0; k < 80; ++k) {
    // The level grows by 1 / (44100 x 0.002), about 1/88, per sample, so sample k is at roughly (k
    // + 1) / 88 of the peak; the bound adds a little slack.
    EXPECT_LE(std::abs(on[size_t(k)]), kVoicePeak * (k + 2) / 88 + 200) << k;
  }
  // The 441 samples before this are enough to reach full level, so the release starts from the top
  // and is down to zero after about 88 samples.
  SetVoiceTone(v, {false, 440});
  std::vector<int16_t> off = Render(v, 0.01);
  for (int k = 0; k < 80; ++k) {
    EXPECT_LE(std::abs(off[size_t(k)]), kVoicePeak * (90 - k) / 88 + 200) << k;
  }
  for (size_t k = 100; k < off.size(); ++k) EXPECT_EQ(off[k], 0) << k;
  EXPECT_TRUE(VoiceSilent(v));
}

TEST(SquareVoiceTest, TonesBeyondHearingAreSilent) {
  SquareVoice v;
  // The limit is 0.45 x 44100 = 19845 Hz, so the level never leaves zero although the tone is on.
  SetVoiceTone(v, {true, double(kPitHz) / 20});  // 59.7 kHz
  for (int16_t x : Render(v, 0.05)) ASSERT_EQ(x, 0);
}

TEST(SquareVoiceTest, ChangesTakeEffectAtTheirSample) {
  SquareVoice v;
  // Samples count on the voice's clock, so with the block starting at 500 these land at indexes
  // 500, 2705 and 5500.
  std::deque<ToneAt> changes = {{1000, {true, 800}}, {3205, {true, 1600}}, {6000, {false, 1600}}};
  std::vector<int16_t> s(9000);
  RenderWithChanges(v, 500, s, changes);  // the block holds samples 500..9499
  EXPECT_TRUE(changes.empty());
  for (size_t k = 0; k < 500; ++k) ASSERT_EQ(s[k], 0) << k;
  // Index 500 itself is still 0, since the edge correction starts the wave at its midpoint.
  EXPECT_NE(s[502], 0);
  auto tones = FindTones(s, v.rate);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_NEAR(tones[0].hz, 800, 2);
  EXPECT_NEAR(tones[1].hz, 1600, 4);
  EXPECT_NEAR(tones[1].start * v.rate, 2705, 30);
  EXPECT_NEAR(tones[1].end * v.rate, 5500, 90);  // the release still crosses
  for (size_t k = 5600; k < s.size(); ++k) ASSERT_EQ(s[k], 0) << k;
}

TEST(SquareVoiceTest, ChangesAfterTheBlockWait) {
  SquareVoice v;
  std::deque<ToneAt> changes = {{100, {true, 800}}, {5000, {false, 800}}};
  std::vector<int16_t> s(1000);
  RenderWithChanges(v, 0, s, changes);
  ASSERT_EQ(changes.size(), 1u);
  // A waiting change keeps its absolute sample number, so the next call must pass a first that
  // continues the same clock.
  EXPECT_EQ(changes.front().sample, 5000);
}

TEST(LiveSpeakerTest, PlacesEachChangeOneBlockAfterItHappened) {
  LiveSpeaker live;
  const size_t n = 441;  // 10 ms blocks
  std::vector<int16_t> block(n);
  FillBlock(live, 100.000, block);  // the clock starts: [99.99, 100.00)
  NoteTone(live, 100.005, {true, 1000});
  // The change falls 0.005 x 44100, about 220 samples, into the block, hence the checks at 215 and
  // 230.
  FillBlock(live, 100.010, block);  // [100.00, 100.01): on from its middle
  for (size_t k = 0; k < 215; ++k) ASSERT_EQ(block[k], 0) << k;
  EXPECT_NE(block[230], 0);
  NoteTone(live, 100.012, {false, 1000});
  FillBlock(live, 100.020, block);
  EXPECT_NE(block[40], 0);
  // The off lands near sample 88 and the ramp takes about 88 more, so silence is certain by 200.
  for (size_t k = 200; k < n; ++k) ASSERT_EQ(block[k], 0) << k;
  EXPECT_TRUE(LiveSpeakerIdle(live));
}

TEST(LiveSpeakerTest, LateChangesPlayAtOnceAndTheClockJumpsAfterAGap) {
  LiveSpeaker live;
  std::vector<int16_t> block(441);
  FillBlock(live, 10.0, block);
  NoteTone(live, 10.001, {true, 500});
  EXPECT_FALSE(LiveSpeakerIdle(live));
  // The lag exceeds kMostLag, so the block restarts at 49.99; the old change then has a negative
  // sample and is applied at index 0.
  FillBlock(live, 50.0, block);  // the device was paused for 40 s
  EXPECT_NE(block[100], 0);
  EXPECT_NEAR(live.blockStart, 50.0, 1e-9);
  NoteTone(live, 50.001, {true, 500});  // no change: nothing queued
  EXPECT_TRUE(live.pending.empty());
}

TEST(LiveSpeakerTest, AFreshClockStartsAtTheFirstChangeSoNotesKeepTheirLength) {
  LiveSpeaker live;
  NoteTone(live, 5.000, {true, 1000});
  NoteTone(live, 5.030, {false, 1000});
  std::vector<int16_t> all, block(441);
  for (double now = 5.100; now < 5.16; now += 0.010) {
    FillBlock(live, now, block);
    all.insert(all.end(), block.begin(), block.end());
  }
  EXPECT_NE(all[10], 0);  // the device opened late, the note still starts the sound
  auto tones = FindTones(all, kAudioRate);
  ASSERT_EQ(tones.size(), 1u);
  // The clock starts at 5.000, about 0.09 s behind, and catches up 1% per block. That shortens the
  // note by nearly 2 ms before its off arrives, which the tolerance allows for.
  EXPECT_NEAR(tones[0].end - tones[0].start, 0.030, 0.003);
  FillBlock(live, 7.0, block);  // in silence the clock goes straight to now
  EXPECT_NEAR(live.blockStart, 7.0, 1e-9);
}

TEST(LiveSpeakerTest, AChangeAtTheVeryEndOfABlockIsNotLost) {
  // The off noted less than half a sample before the block ends must be
  // played, or the tone would sound for ever.
  LiveSpeaker live;
  std::vector<int16_t> block(441);
  FillBlock(live, 2.99, block);
  NoteTone(live, 2.995, {true, 1000});
  // This is 440.78 samples into the block and rounds to 441, one past the last index, so FillBlock
  // caps it at 440.
  NoteTone(live, 3.0 - 5e-6, {false, 1000});
  FillBlock(live, 3.0, block);
  // Only the last sample of the previous block began the release; these blocks let the level reach
  // zero, which being idle requires.
  for (int i = 0; i < 3; ++i) FillBlock(live, 3.01 + 0.01 * i, block);
  EXPECT_TRUE(LiveSpeakerIdle(live));
}

}  // namespace
}  // namespace pav
