// SPDX-License-Identifier: MIT
// SOUND under the script's numbering, heard through the speaker's changes,
// and SHAKE, seen as the display start address moving one row on and back
// the right number of times.
#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <fstream>

#include "player/features_testing.h"

namespace pav::testing {
namespace {

namespace fs = std::filesystem;

struct Note {
  int hz, ticks;
};

struct SoundCase {
  const char* line;
  std::vector<Note> notes;  // empty: silence
};

const SoundCase kSoundCases[] = {
    {"SOUND -5", {}},
    {"SOUND -4", {{100, 5}}},
    {"SOUND -3", {{200, 5}}},
    {"SOUND -2", {{400, 5}}},
    {"SOUND -1", {{800, 5}}},
    {"SOUND 0", {{1600, 5}}},
    {"SOUND 1", {{659, 1}, {523, 1}, {659, 1}, {523, 1}}},
    {"SOUND 2", {{300, 1}, {350, 1}, {400, 1}, {450, 1}, {500, 1}, {550, 1}, {600, 1}, {650, 1}, {700, 1}, {750, 1}}},
    {"SOUND 3", {{1000, 1}, {1100, 1}, {1200, 1}, {1300, 1}, {1400, 1}, {1500, 1}, {1600, 1}, {1700, 1}}},
    {"SOUND 4", {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}}},
    {"SOUND 5", {{220, 1}, {330, 1}, {440, 1}, {660, 1}, {880, 1}, {1319, 1}, {1760, 1}}},
    {"SOUND 6", {}},
    {"SOUND 2.6", {{1000, 1}, {1100, 1}, {1200, 1}, {1300, 1}, {1400, 1}, {1500, 1}, {1600, 1}, {1700, 1}}},
    {"SOUND 0.5", {{659, 1}, {523, 1}, {659, 1}, {523, 1}}},  // 5.5 goes to 6
    {"SOUND -0.5", {{800, 5}}},                               // 4.5 goes to 4
    {"SOUND 99999", {}},
    {"SOUND", {{1600, 5}}},  // no digits: 0
};

class ScriptSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ScriptSound, PlaysBuiltInSoundKPlusFive) {
  const SoundCase& c = GetParam();
  CommandRun run = RunCommands([&](Player& p) { Perform(p, CommandSound, c.line); });
  if (c.notes.empty()) {
    EXPECT_TRUE(run.sounds.empty()) << c.line;
    return;
  }
  ASSERT_EQ(run.sounds.size(), c.notes.size() + 1) << c.line;
  for (size_t i = 0; i < c.notes.size(); ++i) {
    EXPECT_TRUE(run.sounds[i].on);
    EXPECT_EQ(run.sounds[i].divisor, unsigned(1190000 / c.notes[i].hz)) << c.line << " note " << i;
    double lasted = run.sounds[i + 1].ticks - run.sounds[i].ticks;
    EXPECT_NEAR(lasted, c.notes[i].ticks, 1e-6) << c.line << " note " << i;
  }
  EXPECT_FALSE(run.sounds.back().on);
  EXPECT_LE(run.sounds.front().ticks, 1.0);  // after PlaySound's one-tick wait
}

// The case's number and its line, letters and digits kept.
std::string CaseName(const ::testing::TestParamInfo<SoundCase>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char* c = info.param.line; *c && name.size() < 28; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryScriptNumber, ScriptSound, ::testing::ValuesIn(kSoundCases), CaseName);

// Snapshots every quarter tick while SHAKE runs; a pass is a run of
// snapshots showing the display one row on.
int ShakePasses(const std::string& line, double& ticks, uint16_t& startAfter,
                AdapterKind adapter = AdapterKind::Vga) {
  fs::path dir = fs::temp_directory_path() / ("pavshake" + std::to_string(getpid()));
  fs::create_directories(dir);
  const int snaps = 30 * 4;
  CommandSetup setup;
  setup.adapter = adapter;
  for (int i = 0; i < snaps; ++i) setup.feed += "+0.25 snap:" + (dir / std::to_string(i)).string() + " ";
  Screen rows(2000);
  for (int i = 0; i < 2000; ++i) rows[size_t(i)] = uint16_t(0x0700 | ('A' + i / 80));
  CommandRun run = RunCommands(setup, [&](Player& p) {
    RestoreRect(p.con, 1, 1, 25, 80, rows);
    Perform(p, CommandShake, line);
    // Let the remaining snapshots be taken on the still display.
    WaitTicks(p.con, 31);
  });
  ticks = 0;
  startAfter = run.crtStart;
  int passes = 0;
  bool moved = false;
  for (int i = 0; i < snaps; ++i) {
    std::ifstream in(dir / std::to_string(i), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 9) break;
    bool now = bytes[7] == 'B';  // row 2 shown at the top
    if (now && !moved) ++passes;
    if (now) ticks = (i + 1) * 0.25;
    moved = now;
  }
  fs::remove_all(dir);
  return passes;
}

TEST(Shake, MovesTheDisplayOneRowNPlusOneTimes) {
  struct Case {
    const char* line;
    int passes;
  };
  for (const Case& c : {Case{"SHAKE 0", 1}, Case{"SHAKE 3", 4}, Case{"SHAKE 100", 11},
                        Case{"SHAKE -1", 0}, Case{"SHAKE", 1}}) {
    double lastMoved = 0;
    uint16_t startAfter = 1;
    EXPECT_EQ(ShakePasses(c.line, lastMoved, startAfter), c.passes) << c.line;
    EXPECT_EQ(startAfter, 0) << c.line;
    // Each pass is two ticks, the last one moved half of it.
    if (c.passes > 0) {
      EXPECT_NEAR(lastMoved, 2 * c.passes - 1, 1.0) << c.line;
    }
  }
}

TEST(Shake, OnAMonochromeAdapterOnlyWaits) {
  double lastMoved = 0;
  uint16_t startAfter = 1;
  EXPECT_EQ(ShakePasses("SHAKE 3", lastMoved, startAfter, AdapterKind::Mda), 0);
  CommandSetup setup;
  setup.adapter = AdapterKind::Mda;
  CommandRun run = RunCommands(setup, [&](Player& p) { Perform(p, CommandShake, "SHAKE 3"); });
  EXPECT_GT(run.ticks, 7.0);
  EXPECT_LE(run.ticks, 8.0);
}

}  // namespace
}  // namespace pav::testing
