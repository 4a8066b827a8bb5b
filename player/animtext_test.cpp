// SPDX-License-Identifier: MIT
// CRAWL frames taken from the headless feed's snapshots (one every two
// ticks, as the text moves), the crawl position carried from one CRAWL to
// the next, Escape during a crawl, and TYPE's placement and typewriter
// tones as the sound log records them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/screen_file.h"
#include "player/features_testing.h"

namespace pav::testing {
namespace {

namespace fs = std::filesystem;

class CrawlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pavcrawl" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Snap(int i) const { return "snap:" + (dir_ / std::to_string(i)).string(); }

  // Row `row`, columns first..last of snapshot i.
  std::string SnapText(int i, int row, int first, int last) const {
    std::ifstream in(dir_ / std::to_string(i), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Screen s(2000, 0);
    DecodeScreenFile(bytes, s);
    std::string text;
    for (int c = first; c <= last; ++c) text += char(CharAt(s, row, c));
    return text;
  }

  // A feed snapping every crawl frame from the first (at one tick, then
  // every two) and pressing `key` after the last.
  std::string FramesThen(int frames, const std::string& key) const {
    std::string feed = "+1 " + Snap(0);
    for (int i = 1; i < frames; ++i) feed += " +2 " + Snap(i);
    return feed + " +0.2 " + key;
  }

  fs::path dir_;
};

void Crawl(Player& p, int row, const std::string& text) {
  p.state.textRow = int16_t(row);
  p.state.textColumn = 3;  // the field is centred whatever AT said
  Perform(p, CommandCrawl, "CRAWL \"" + text + "\"");
}

TEST_F(CrawlTest, FramesRotateTheTextOneStepEveryTwoTicks) {
  CommandSetup setup;
  setup.feed = FramesThen(7, "Enter");
  int16_t position = -1;
  CommandRun run = RunCommands(setup, [&](Player& p) {
    p.state.scriptFg = 14;
    p.state.scriptBg = 1;
    Crawl(p, 10, "ABCDE");
    position = p.state.crawlPosition;
  });
  const char* want[] = {"ABCDE", "BCDEA", "CDEAB", "DEABC", "EABCD", "ABCDE", "BCDEA"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(SnapText(i, 10, 37, 43), std::string(" ") + want[i] + " ") << i;
  EXPECT_EQ(AttrAt(run.screen, 10, 38), 0x1E);
  EXPECT_EQ(run.status, 0);
  // The key came while frame 7 showed; one more frame is drawn after it is read.
  EXPECT_EQ(position, 3);
}

TEST_F(CrawlTest, ThePositionCarriesOverToTheNextCrawl) {
  CommandSetup setup;
  setup.feed = FramesThen(3, "x") + " +3 " + Snap(10) + " +2 Enter";
  int16_t between = -1;
  RunCommands(setup, [&](Player& p) {
    Crawl(p, 10, "ABCDE");
    between = p.state.crawlPosition;
    Crawl(p, 12, "ABCDE");
  });
  ASSERT_EQ(between, 4);  // three frames snapped, the fourth after the key
  EXPECT_EQ(SnapText(10, 12, 38, 42), "EABCD");
}

TEST_F(CrawlTest, AShorterTextStartsAgainAtItsFirstCharacter) {
  CommandSetup setup;
  setup.feed = FramesThen(3, "x") + " +3 " + Snap(10) + " +2 Enter";
  RunCommands(setup, [&](Player& p) {
    Crawl(p, 10, "ABCDE");
    Crawl(p, 12, "XYZ");
  });
  EXPECT_EQ(SnapText(10, 12, 39, 41), "XYZ");
}

TEST_F(CrawlTest, TheFieldIsCentredOnTheRow) {
  CommandSetup setup;
  setup.feed = FramesThen(1, "Enter");
  CommandRun run = RunCommands(setup, [&](Player& p) { Crawl(p, 3, "0123456789"); });
  EXPECT_EQ(SnapText(0, 3, 34, 45), " 0123456789 ");
  EXPECT_EQ(run.status, 0);
}

TEST_F(CrawlTest, EscapeStopsTheShowAndEmptyTextWritesNothing) {
  CommandSetup setup;
  setup.feed = FramesThen(2, "Escape");
  CommandRun stopped = RunCommands(setup, [&](Player& p) {
    Crawl(p, 10, "");
    ADD_FAILURE() << "the show goes on after Escape";
  });
  EXPECT_EQ(stopped.status, 0);
  EXPECT_EQ(SnapText(0, 10, 1, 80), std::string(80, ' '));
}

TEST(Type, WritesFromTheColumnAfterAtAndSwitchesTheCursorOff) {
  bool cursorOff = false;
  CommandRun run = RunCommands([&](Player& p) {
    SetTextColors(p.con, 14, 1);
    p.state.textRow = 5;
    p.state.textColumn = 10;
    Perform(p, CommandType, "TYPE \"Hi\"");
    cursorOff = (p.con.m->cursorStart & 0x20) != 0;
  });
  EXPECT_EQ(CharAt(run.screen, 5, 10), ' ');
  EXPECT_EQ(CellAt(run.screen, 5, 11), 0x1E00 | 'H');
  EXPECT_EQ(CellAt(run.screen, 5, 12), 0x1E00 | 'i');
  EXPECT_TRUE(cursorOff);
}

TEST(Type, ClicksForCharactersAndBlanks) {
  CommandRun run = RunCommands([&](Player& p) {
    p.state.textRow = 1;
    Perform(p, CommandType, "TYPE \"A B\"");
  });
  struct Step {
    int hz;  // 0: off
    double ticks;
  };
  const std::vector<Step> click = {{50, 0.2}, {120, 0.2}, {260, 0.1}, {20000, 0.3}, {25000, 0.3}, {0, 0}};
  const std::vector<Step> blank = {{40, 0.3}, {25000, 0.3}, {0, 0}};
  std::vector<Step> want = click;
  want.insert(want.end(), blank.begin(), blank.end());
  want.insert(want.end(), click.begin(), click.end());
  ASSERT_EQ(run.sounds.size(), want.size());
  double at = run.sounds[0].ticks;
  for (size_t i = 0; i < want.size(); ++i) {
    const SpeakerEvent& e = run.sounds[i];
    EXPECT_NEAR(e.ticks, at, 1e-3) << i;
    EXPECT_EQ(e.on, want[i].hz != 0) << i;
    if (want[i].hz) {
      EXPECT_EQ(e.divisor, unsigned(kPitHz / unsigned(want[i].hz))) << i;
    }
    at += want[i].ticks;
  }
  EXPECT_NEAR(run.sounds.back().ticks - run.sounds.front().ticks, 2.8, 1e-3);
}

}  // namespace
}  // namespace pav::testing
