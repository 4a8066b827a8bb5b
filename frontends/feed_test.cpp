// SPDX-License-Identifier: MIT
// The headless contracts: feed parsing, key names, +N timing, snap:, the
// exit statuses and --dump on every way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "frontends/feed.h"
#include "frontends/headless/headless.h"
#include "frontends/launch.h"

namespace pav {
namespace {

TEST(KeyNames, MapToBiosScanCodesAndCharacters) {
  // Modifiers may change the scan code or only the flag: F1 is 0x3B, S-F1 0x54 and M-F1 0x68,
  // while S-Right keeps the 0x4D of Right and just sets shift.
  struct {
    const char* name;
    uint8_t scan, ch;
    bool shift;
  } cases[] = {
      {"Enter", 0x1C, 0x0D, false}, {"Escape", 0x01, 0x1B, false}, {"Tab", 0x0F, 0x09, false},
      {"BTab", 0x0F, 0x00, true},   {"BSpace", 0x0E, 0x08, false}, {"Space", 0x39, 0x20, false},
      {"Up", 0x48, 0, false},       {"Down", 0x50, 0, false},      {"Left", 0x4B, 0, false},
      {"Right", 0x4D, 0, false},    {"Home", 0x47, 0, false},      {"End", 0x4F, 0, false},
      {"PPage", 0x49, 0, false},    {"NPage", 0x51, 0, false},     {"IC", 0x52, 0, false},
      {"DC", 0x53, 0, false},       {"F1", 0x3B, 0, false},        {"F10", 0x44, 0, false},
      {"F12", 0x86, 0, false},      {"S-F1", 0x54, 0, true},       {"C-F9", 0x66, 0, false},
      {"M-F1", 0x68, 0, false},     {"S-Right", 0x4D, 0, true},    {"C-Right", 0x74, 0, false},
      {"C-Home", 0x77, 0, false},   {"S-IC", 0x52, 0, true},       {"M-s", 0x1F, 0, false},
      {"M-x", 0x2D, 0, false},      {"C-a", 0x1E, 0x01, false},    {"C-y", 0x15, 0x19, false},
      {"KP7", 0x47, 0, false},      {"KP.", 0x53, 0, false},       {"M-1", 0x78, 0, false},
      {"S-KP6", 0x4D, '6', true},   {"S-KP0", 0x52, '0', true},    {"S-KP.", 0x53, '.', true},
  };
  for (auto& c : cases) {
    PcKey k = KeyFromName(c.name);
    EXPECT_TRUE(k.valid) << c.name;
    EXPECT_EQ(k.scan, c.scan) << c.name;
    EXPECT_EQ(k.ch, c.ch) << c.name;
    EXPECT_EQ(k.shift, c.shift) << c.name;
  }
  // TokenOfWord relies on this answer to treat a word as typed text.
  EXPECT_FALSE(KeyFromName("Nonsense").valid);
  EXPECT_EQ(KeyForChar('A').scan, 0x1E);
  EXPECT_TRUE(KeyForChar('A').shift);
  EXPECT_EQ(KeyForChar('?').scan, 0x35);
}

TEST(FeedParsing, TokensAndErrors) {
  std::vector<FeedToken> t;
  std::string error;
  // Seven words make six tokens, since +2.5 belongs to the mouse move after it.
  ASSERT_TRUE(ParseFeed("Enter \"a b\" +2.5 mouse:3,4 mouse:left snap:x.scr hello", t, error));
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0].key.scan, 0x1C);
  EXPECT_EQ(t[1].text, "a b");
  EXPECT_TRUE(t[2].timed);
  EXPECT_DOUBLE_EQ(t[2].afterTicks, 2.5);
  EXPECT_EQ(t[2].kind, FeedToken::MouseMove);
  EXPECT_EQ(t[2].row, 3);
  // The timing covers one token only and does not carry over to the click.
  EXPECT_FALSE(t[3].timed);
  EXPECT_EQ(t[3].kind, FeedToken::MouseClick);
  EXPECT_EQ(t[4].kind, FeedToken::Snap);
  EXPECT_EQ(t[5].text, "hello");
  // In turn: a quote never closed, a row below 1, a number without a comma, and a name that is no
  // button.
  for (const char* bad : {"\"open", "mouse:0,5", "mouse:1", "mouse:wheel"}) {
    // ParseFeed appends, so the tokens of the round before are cleared.
    t.clear();
    EXPECT_FALSE(ParseFeed(bad, t, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

// A program that waits for keys the way the show's waiting commands do and
// records when each one came.
std::vector<std::pair<double, std::string>> ReadKeysUntilEscape(Machine& m) {
  Console con = MakeConsole(m);
  MouseReset(con);
  std::vector<std::pair<double, std::string>> got;
  while (true) {
    std::string k = ReadKey(con);
    if (k.empty()) {
      // Reading the state uses up a click, so each click is recorded once, with the time it was
      // seen.
      if (MouseState(con).buttons) got.push_back({TicksSinceStart(m), "button"});
      // Waiting is what gives the feed its turn to act; the loop then looks for a key again.
      WaitForInput(con, -1);
      continue;
    }
    got.push_back({TicksSinceStart(m), k});
    // Escape is recorded before the return, so it is the last entry of a complete run.
    if (k == "\x1b") return got;
  }
}

TEST(HeadlessFeed, UntimedTokensComeOnePerWaitAndTimedOnesOnTime) {
  std::vector<std::pair<double, std::string>> got;
  HeadlessConfig cfg;
  // Expected times: a at 0, b 10 ticks after it, the click 2.5 ticks after b, at 12.5. The last
  // two are untimed, and only their text is checked below.
  cfg.feed = "a +10 b +2.5 mouse:left c Escape";
  HeadlessRun run = RunHeadless(cfg, [&](Machine& m) {
    got = ReadKeysUntilEscape(m);
    return 0;
  });
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], std::make_pair(0.0, std::string("a")));
  EXPECT_EQ(got[1], std::make_pair(10.0, std::string("b")));
  EXPECT_EQ(got[2], std::make_pair(12.5, std::string("button")));
  EXPECT_EQ(got[3].second, "c");
  EXPECT_EQ(got[4].second, "\x1b");
}

TEST(HeadlessFeed, ExhaustionAndTimeLimitEndTheRun) {
  HeadlessConfig cfg;
  cfg.feed = "a";
  // The feed runs out while the program still waits for Escape, which gives status 3.
  EXPECT_EQ(RunHeadless(cfg, [](Machine& m) { ReadKeysUntilEscape(m); return 0; }).status, 3);
  // Escape would be due at tick 100, but the limit of 50 comes first: status 4, with the clock
  // standing at exactly 50.
  cfg.feed = "+100 Escape";
  cfg.maxTicks = 50;
  HeadlessRun run = RunHeadless(cfg, [](Machine& m) { ReadKeysUntilEscape(m); return 0; });
  EXPECT_EQ(run.status, 4);
  EXPECT_DOUBLE_EQ(TicksSinceStart(*run.machine), 50.0);
}

TEST(HeadlessFeed, MouseClickLastsForOneRead) {
  HeadlessConfig cfg;
  cfg.feed = "mouse:left";
  std::vector<int> seen;
  RunHeadless(cfg, [&](Machine& m) {
    Console con = MakeConsole(m);
    MouseReset(con);
    WaitForInput(con, -1);
    // The first read sees the left button as 1 and releases it, so the second sees 0 with no wait
    // between them.
    for (int i = 0; i < 2; ++i) seen.push_back(MouseState(con).buttons);
    return 0;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

struct LaunchFixture : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("pavlaunch-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const char* name) { return (dir / name).string(); }
};

using Launcher = LaunchFixture;

TEST_F(Launcher, DumpIsWrittenOnEveryWayOut) {
  // Each way out has its own status. No case is given keys, so the third finds the feed empty at
  // its first wait. The fourth sets no limit itself and rests on the default one being under
  // 100000 ticks.
  struct {
    const char* what;
    std::function<int(Machine&)> body;
    int status;
  } cases[] = {
      {"normal end", [](Machine&) { return 0; }, 0},
      {"error stop", [](Machine&) -> int { throw RunEnded{1}; }, 1},
      {"feed exhausted", [](Machine& m) { ReadKeysUntilEscape(m); return 0; }, 3},
      {"time limit", [](Machine& m) { Console c = MakeConsole(m); WaitTicks(c, 100000); return 0; }, 4},
  };
  for (auto& c : cases) {
    CommonOptions o;
    o.display = "headless";
    o.dump = Path("dump.scr");
    // Without this a case could pass on the dump left by the case before.
    std::filesystem::remove(o.dump);
    auto body = [&](Machine& m) {
      Console con = MakeConsole(m);
      // The mark is drawn before the body runs, so it must show up in the dump however the body
      // ends.
      PutCell(con, 1, 1, 'Z', 0x1F);
      return c.body(m);
    };
    EXPECT_EQ(RunProgram(o, "test", body), c.status) << c.what;
    std::ifstream in(o.dump, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Seven bytes come before the cells, then 80 x 25 cells of two bytes: 7 + 4000 = 4007. The
    // character of the top left cell is therefore byte 7.
    ASSERT_EQ(bytes.size(), 4007u) << c.what;
    EXPECT_EQ(bytes[7], 'Z') << c.what;
  }
}

TEST_F(Launcher, SnapWritesTheScreenAtThatMoment) {
  CommonOptions o;
  o.display = "headless";
  // The path becomes part of one feed word, so it must hold no white space.
  o.keys = "snap:" + Path("one.scr") + " Escape";
  RunProgram(o, "test", [](Machine& m) {
    Console con = MakeConsole(m);
    PutCell(con, 2, 1, '1', 0x07);
    ReadKeysUntilEscape(m);
    // This overwrites the cell after the snap was taken; finding '1' in the file shows that the
    // screen was written at the wait and not at the end.
    PutCell(con, 2, 1, '2', 0x07);
    return 0;
  });
  std::ifstream in(Path("one.scr"), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 4007u);
  // A row takes 80 x 2 = 160 bytes, so this is the first cell of row 2.
  EXPECT_EQ(bytes[7 + 160], '1');
}

TEST_F(Launcher, BadOptionsGiveStatusTwo) {
  // Each row spoils one option and leaves the others empty, so the status can be put down to that
  // option.
  struct {
    std::string keys, clock, pace;
  } cases[] = {{"\"unterminated", "", ""}, {"", "25:00:00", ""}, {"", "", "fast"}};
  for (auto& c : cases) {
    CommonOptions o;
    o.display = "headless";
    o.keys = c.keys;
    o.clock = c.clock;
    o.pace = c.pace;
    // The body would return 0, so a 2 can only come from the options being refused.
    EXPECT_EQ(RunProgram(o, "test", [](Machine&) { return 0; }), 2);
  }
  // A bad value can also be caught while the command line is parsed, and must give the same status
  // 2.
  CLI::App app;
  CommonOptions o;
  AddCommonOptions(app, o);
  const char* argv[] = {"prog", "--adapter=tandy"};
  EXPECT_EQ(ParseCommandLine(app, 2, const_cast<char**>(argv)), 2);
}

TEST_F(Launcher, ClockOptionSetsTheTimeOfDay) {
  CommonOptions o;
  o.display = "headless";
  o.clock = "23:59:59.50";
  // Stays 0 if the body never runs, which fails the check below.
  uint32_t ticks = 0;
  RunProgram(o, "test", [&](Machine& m) {
    ticks = TickCount(m);
    return 0;
  });
  // 23:59:59.50 is 86399.5 seconds after midnight. At 1193182 / 65536, about 18.2 ticks a second,
  // that is 1573033 once the fraction is cut off.
  EXPECT_EQ(ticks, uint32_t((86399.5 * 1193182) / 65536));
}

}  // namespace
}  // namespace pav

namespace pav {
namespace {

// The loop calls only ReadKey and never waits, so polling itself must move the clock on to the
// limit; otherwise this test would hang.
TEST(HeadlessClock, AProgramThatNeverWaitsStillMeetsTheTimeLimit) {
  HeadlessConfig cfg;
  cfg.maxTicks = 100;
  HeadlessRun run = RunHeadless(cfg, [](Machine& m) {
    Console con = MakeConsole(m);
    while (true) ReadKey(con);
    // Never reached, but it gives the lambda its int return type.
    return 0;
  });
  EXPECT_EQ(run.status, 4);
}

}  // namespace
}  // namespace pav
