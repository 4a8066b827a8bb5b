// SPDX-License-Identifier: MIT
// The tune players as the sound log hears them: the first sounding string
// of each tune note by note (divisors, sound and rest times), Escape taken
// only at the end of a string, other keys consumed there, exit code 0.
#include "tunes/tunes.h"

#include <gtest/gtest.h>

#include "frontends/headless/headless.h"
#include "tunes/music.h"

namespace pav {
namespace {

struct LogLine {
  double ticks;
  unsigned divisor;  // 0: off
};

struct TuneRun {
  int status = 0;
  std::vector<LogLine> log;
  double ticks = 0;
};

TuneRun PlayTune(std::span<const std::string_view> tune, const std::string& feed = "") {
  TuneRun out;
  HeadlessConfig config;
  config.feed = feed;
  HeadlessRun run = RunHeadless(config, [&](Machine& m) {
    m.speakerListeners.push_back([&](const Machine& mm) {
      out.log.push_back({TicksSinceStart(mm), SpeakerSounding(mm.speaker) ? mm.speaker.divisor : 0u});
    });
    int status = RunTunePlayer(m, tune);
    out.ticks = TicksSinceStart(m);
    return status;
  });
  out.status = run.status;
  return out;
}

struct Sound {
  int hz, sound, rest;  // hz 0: a pause of `rest` units
};

// The log lines these events make, from time `at` on.
std::vector<LogLine> Expected(const std::vector<Sound>& sounds, double at) {
  std::vector<LogLine> log;
  for (const Sound& s : sounds) {
    if (s.hz) {
      log.push_back({at, unsigned(1192730 / s.hz)});
      log.push_back({at + s.sound / 54.0, 0});
    }
    at += (s.sound + s.rest) / 54.0;
  }
  return log;
}

void ExpectLogStartsWith(const std::vector<LogLine>& log, const std::vector<LogLine>& want) {
  ASSERT_GE(log.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(log[i].ticks, want[i].ticks, 0.002) << "line " << i;
    EXPECT_EQ(log[i].divisor, want[i].divisor) << "line " << i;
  }
}

// PAVTUN1's second string: "o2mnb4p8msbbmnb4p8msbbb8g#8".
const std::vector<Sound> kTuneOneSecond = {
    {493, 346, 50}, {0, 0, 198}, {493, 74, 25}, {493, 74, 25}, {493, 346, 50},
    {0, 0, 198},    {493, 74, 25}, {493, 74, 25}, {493, 148, 50}, {415, 148, 50},
};
// PAVTUN3's second string: "o1b8o2e8o1b8o2g#8e8b8".
const std::vector<Sound> kTuneThreeSecond = {
    {246, 173, 25}, {329, 173, 25}, {246, 173, 25}, {415, 173, 25}, {329, 173, 25}, {493, 173, 25},
};

double Units(const std::vector<Sound>& sounds) {
  double u = 0;
  for (const Sound& s : sounds) u += s.sound + s.rest;
  return u;
}

TEST(TunePlayers, FirstSoundingStringsNoteByNote) {
  struct Case {
    const char* name;
    std::span<const std::string_view> tune;
    const std::vector<Sound>* second;
  };
  for (const Case& c : {Case{"PAVTUN1", TuneOne(), &kTuneOneSecond},
                        Case{"PAVTUN3", TuneThree(), &kTuneThreeSecond}}) {
    TuneRun run = PlayTune(c.tune);
    EXPECT_EQ(run.status, 0) << c.name;
    ASSERT_FALSE(run.log.empty()) << c.name;
    // The first string is silent; measuring the unit takes up to two ticks.
    EXPECT_GT(run.log[0].ticks, 1.0) << c.name;
    EXPECT_LE(run.log[0].ticks, 2.0) << c.name;
    ExpectLogStartsWith(run.log, Expected(*c.second, run.log[0].ticks));
    EXPECT_EQ(run.log.back().divisor, 0u) << c.name;
  }
}

TEST(TunePlayers, PavtunOneEndsOnTwoLegatoHalfNotesAndThreePauses) {
  TuneRun run = PlayTune(TuneOne());
  // Staccato Bs (from string 5's "ms"), then "mlb2b2b8": one tone held
  // for 792 + 792 + 198 units, then pauses of 198 + 396 + 396.
  ASSERT_GE(run.log.size(), 2u);
  const LogLine& held = run.log[run.log.size() - 2];
  const LogLine& off = run.log.back();
  EXPECT_EQ(held.divisor, 1192730u / 493u);
  EXPECT_NEAR(off.ticks - held.ticks, (792 + 792 + 198) / 54.0, 0.002);
  EXPECT_NEAR(run.ticks - off.ticks, (198 + 396 + 396) / 54.0, 0.002);
}

TEST(TunePlayers, EscapeIsTakenOnlyAtTheEndOfAString) {
  const double secondEnds = 2.0 + Units(kTuneOneSecond) / 54.0;
  TuneRun stopped = PlayTune(TuneOne(), "+5 Escape");
  EXPECT_EQ(stopped.status, 0);
  EXPECT_EQ(stopped.log.size(), Expected(kTuneOneSecond, 0).size());
  EXPECT_LE(stopped.ticks, secondEnds);
  EXPECT_GT(stopped.ticks, secondEnds - 1.0);

  TuneRun whole = PlayTune(TuneOne());
  // Other keys are consumed one per string boundary; the tune goes on.
  TuneRun keyed = PlayTune(TuneOne(), "+5 x +0 y +0 Escape");
  EXPECT_GT(keyed.log.size(), stopped.log.size());
  EXPECT_LT(keyed.log.size(), whole.log.size());
  TuneRun other = PlayTune(TuneOne(), "+5 x");
  EXPECT_EQ(other.log.size(), whole.log.size());
}

}  // namespace
}  // namespace pav
