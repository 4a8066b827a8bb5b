// SPDX-License-Identifier: MIT
// Waiting, input and branching: INPUT with IF lines, RETURN, navigation in
// a three-section script, DELAY, PAUSE, the mouse and RUN.
#include <gtest/gtest.h>

#include <sstream>

#include "frontends/sinks.h"
#include "player/commands.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;
using scenario::Play;
using scenario::Show;
using scenario::ShowDir;

struct FeedCase {
  const char* feed;
  const char* row1;
  int status = 3;
};

const std::string kMenuScript = Lines({
    "INPUT", "IF A :ALPHA", "IF b :BETA", "IF C", "AT 1,1", "PRINT \"NONE\"", "PAUSE",
    ":ALPHA", "AT 1,1", "PRINT \"ALPHA\"", "PAUSE",
    ":BETA", "AT 1,1", "PRINT \"BETA\"", "PAUSE",
});

TEST(PlayerInput, KeyPicksTheChoiceLine) {
  const FeedCase cases[] = {
      {"b", "BETA"}, {"B", "BETA"}, {"a", "ALPHA"}, {"A", "ALPHA"},
      {"x", "NONE"}, {"Escape", "NONE"},  // an ordinary key here
      {"c", "NONE"},                      // a choice without a label ends the command
      {"Enter", "NONE"},
  };
  for (const FeedCase& c : cases) {
    ShowDir dir;
    Show show;
    show.script = kMenuScript;
    show.feed = c.feed;
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), c.status) << c.feed;
    EXPECT_EQ(played.Text(1), c.row1) << c.feed;
  }
}

TEST(PlayerInput, TheLineAfterTheLabelIsPerformedAsWritten) {
  ShowDir dir;
  Show show;
  // WAIT after the label is performed (INPUT goes on from WAIT), so it takes
  // the second key; "print" is not upper-cased there and is ignored.
  show.script = Lines({"INPUT", "IF A :ALPHA", "STOP", ":ALPHA", "WAIT", "AT 1,1", "PRINT \"WAITED\"", "PAUSE",
                       ":B", "print \"x\"", "AT 2,1", "PRINT \"B\"", "PAUSE"});
  show.feed = "a z";
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Text(1), "WAITED");

  show.script = Lines({"INPUT", "IF A :B", "STOP", ":B", "print \"x\"", "AT 2,1", "PRINT \"B\"", "PAUSE"});
  show.feed = "a";
  played = Play(dir, show);
  EXPECT_EQ(played.Text(1), "");
  EXPECT_EQ(played.Text(2), "B");
}

TEST(PlayerInput, LinesBeyondTheLastStopTheShow) {
  const std::pair<std::string, const char*> cases[] = {
      {Lines({"AT 1,1", "INPUT"}), "a"},                      // INPUT is the last line
      {Lines({"INPUT", "IF X :NOWHERE"}), "b"},               // no choice matches at the end
      {Lines({"INPUT", "IF A :END", "PAUSE", ":END"}), "a"},  // the label is the last line
  };
  for (const auto& [script, feed] : cases) {
    ShowDir dir;
    Show show;
    show.script = script;
    show.feed = feed;
    EXPECT_EQ(Play(dir, show).status(), 0) << script;
  }
}

TEST(PlayerInput, AMissingLabelLeadsToTheFirstLine) {
  ShowDir dir;
  Show show;
  // The first line is performed at once and the script goes on from the
  // second: TOP is printed again and INPUT takes the second key.
  show.script = Lines({"AT 1,1", "PRINT \"TOP\"", "INPUT", "IF A :NOWHERE", "PAUSE"});
  show.feed = "a b";
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Text(1), "TOP");
}

const std::string kReturnScript = Lines({
    ":MENU", "INPUT", "IF A :ALPHA", "RETURN :MENU", "AT 2,1", "PRINT \"FELL THROUGH\"", "PAUSE",
    ":ALPHA", "AT 1,1", "PRINT \"ALPHA\"", "RETURN :MENU", "AT 3,1", "PRINT \"NOT RETURNED\"", "PAUSE",
});

TEST(PlayerInput, OneInputJumpAllowsOneReturn) {
  const struct {
    const char* feed;
    const char* row1;
    const char* row2;
    const char* row3;
  } cases[] = {
      {"a x", "ALPHA", "FELL THROUGH", ""},  // the second RETURN is ignored
      {"x", "", "FELL THROUGH", ""},         // no INPUT jump yet: ignored
      {"a a x", "ALPHA", "FELL THROUGH", ""},
  };
  for (const auto& c : cases) {
    ShowDir dir;
    Show show;
    show.script = kReturnScript;
    show.feed = c.feed;
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 3) << c.feed;
    EXPECT_EQ(played.Text(1), c.row1) << c.feed;
    EXPECT_EQ(played.Text(2), c.row2) << c.feed;
    EXPECT_EQ(played.Text(3), c.row3) << c.feed;
  }
}

TEST(PlayerInput, ReturnToAMissingLabelSkipsTheFirstLine) {
  ShowDir dir;
  Show show;
  show.script = Lines({"CLS", "AT 5,1", "PRINT \"X\"", "INPUT", "IF A :ALPHA", "PAUSE", ":ALPHA",
                       "COLOR 7,1", "RETURN :GONE"});
  show.feed = "a b";
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Cell(5, 1), 0x1758);  // the second pass printed in the new colours
  EXPECT_EQ(played.Attr(25, 80), 0x07);  // but the CLS of the first line was consumed
}

// The label :Menu is recorded as :MENU by the loop; a search for :MENU
// does not find the file text :Menu and lands on the first line instead.
TEST(PlayerNavigation, LabelsAreSearchedAsWritten) {
  const std::pair<const char*, uint8_t> cases[] = {{":Menu", 0x17}, {":MENU", 0x07}};
  for (const auto& [label, attr] : cases) {
    ShowDir dir;
    Show show;
    show.script = Lines({"CLS", "AT 1,1", "PRINT \"START\"", label, "COLOR 7,1", ":TWO", "WAIT"});
    show.feed = "PPage";
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 3) << label;
    EXPECT_EQ(played.Attr(25, 1), attr) << label;
  }
}

const std::string kSections = Lines({
    ":ONE", "CLS", "AT 1,1", "PRINT \"ONE\"", "WAIT",
    ":TWO", "CLS", "AT 1,1", "PRINT \"TWO\"", "WAIT",
    ":THREE", "CLS", "AT 1,1", "PRINT \"THREE\"", "WAIT",
});

TEST(PlayerNavigation, ThreeSections) {
  const FeedCase cases[] = {
      {"NPage", "TWO"},
      {"Down", "TWO"},
      {"Right", "TWO"},
      {"mouse:right", "TWO"},
      {"mouse:middle", "TWO"},
      {"NPage NPage", "THREE"},
      {"NPage NPage PPage", "TWO"},
      {"NPage NPage Up", "TWO"},
      {"NPage NPage Left", "TWO"},
      {"NPage NPage mouse:left", "TWO"},
      {"NPage NPage Home", "ONE"},
      {"NPage NPage NPage", "ONE"},  // past the last section: the first line
      {"PPage", "ONE"},
      {"NPage mouse:left", "ONE"},
      {"x", "TWO"},                  // an ordinary key goes on
      {"F1", "TWO"},                 // so does an extended key that does not navigate
      {"Escape", "", 0},
  };
  for (const FeedCase& c : cases) {
    ShowDir dir;
    Show show;
    show.script = kSections;
    show.feed = c.feed;
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), c.status) << c.feed;
    EXPECT_EQ(played.Text(1), c.row1) << c.feed;
  }
}

TEST(PlayerNavigation, InputNavigatesToo) {
  ShowDir dir;
  Show show;
  show.script = Lines({":ONE", "INPUT", "IF A :ONE", ":TWO", "AT 1,1", "PRINT \"TWO\"", "PAUSE"});
  show.feed = "NPage";
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Text(1), "TWO");
}

TEST(PlayerNavigation, ALandingWaitIsNotWaitedOn) {
  ShowDir dir;
  Show show;
  show.script = Lines({":ONE", "WAIT", ":TWO", "WAIT", "AT 2,1", "PRINT \"TWO\"", "PAUSE"});
  show.feed = "NPage";
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Text(2), "TWO");
}

TEST(PlayerNavigation, HomeWithoutLabelsLandsOnTheFirstLine) {
  const std::pair<const char*, uint8_t> cases[] = {{"Home", 0x17}, {"x", 0x07}};
  for (const auto& [feed, attr] : cases) {
    ShowDir dir;
    Show show;
    show.script = Lines({"CLS", "COLOR 7,1", "WAIT", "PAUSE"});
    show.feed = feed;
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 3) << feed;
    EXPECT_EQ(played.Attr(1, 1), attr) << feed;  // Home performs the CLS again
  }
}

// A held left button pages back once per WAIT.
TEST(PlayerNavigation, HeldButtonPagesBackOncePerWait) {
  ShowDir dir;
  dir.Write("SHOW.SPT", kSections);
  Player p;
  HeadlessConfig config;
  RunHeadless(config, [&](Machine& m) {
    p.con = MakeConsole(m);
    p.state.scriptName = "SHOW.SPT";
    MouseReset(p.con);
    p.state.lastLabel = ":THREE";
    p.state.previousLabel = ":TWO";
    ReopenScript(p);
    MouseButtons(m, 1);
    const char* landings[] = {":TWO", ":ONE", ":TWO", ":ONE"};
    for (const char* label : landings) {
      p.state.line = "WAIT";
      CommandWait(p);
      EXPECT_EQ(p.state.line, "CLS");
      EXPECT_EQ(p.state.lastLabel, label);
    }
    return 0;
  });
}

struct DelayCase {
  const char* line;
  double ticks;  // the delay's length; with a feed, when it ended since the start
  const char* feed = "";
  int status = 3;
};

TEST(PlayerDelay, WaitsTheSecondsOfColumnsSevenAndEight) {
  const DelayCase cases[] = {
      {"DELAY 5", 90},   {"DELAY 05", 90}, {"DELAY 100", 180}, {"DELAY 1 5", 18},
      {"DELAY5", 0},     {"DELAY -1", 0},  {"DELAY", 0},       {"DELAY 99", 1782},
      {"DELAY 5", 10, "+10 x"},            {"DELAY 5", 10, "+10 mouse:left"},
      {"DELAY 5", 10, "+10 Escape", 0},
  };
  ShowDir dir;
  Show base;
  base.script = Lines({"PAUSE"});
  double startUp = Play(dir, base).Ticks();
  for (const DelayCase& c : cases) {
    Show show;
    show.script = Lines({c.line, "PAUSE"});
    show.feed = c.feed;
    auto played = Play(dir, show);
    double ticks = played.Ticks() - (*c.feed ? 0 : startUp);
    EXPECT_EQ(played.status(), c.status) << c.line << " " << c.feed;
    EXPECT_NEAR(ticks, c.ticks, 1.0) << c.line << " " << c.feed;
  }
}

TEST(PlayerDelay, EndsOnTimeAcrossMidnight) {
  ShowDir dir;
  Show show;
  show.clock = "23:59:58";
  show.script = Lines({"DELAY 5", "PAUSE"});
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_NEAR(played.Ticks(), 92, 2.0);
}

struct PauseCase {
  const char* feed;
  int status;
  const char* row1;
};

TEST(PlayerPause, KeyOrButtonGoesOnEscapeStops) {
  const PauseCase cases[] = {
      {"x", 3, "AFTER"}, {"mouse:left", 3, "AFTER"}, {"NPage", 3, "AFTER"}, {"Escape", 0, ""}};
  for (const PauseCase& c : cases) {
    ShowDir dir;
    Show show;
    show.script = Lines({"PAUSE", ":X", "AT 1,1", "PRINT \"AFTER\"", "PAUSE"});
    show.feed = c.feed;
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), c.status) << c.feed;
    EXPECT_EQ(played.Text(1), c.row1) << c.feed;
  }
}

TEST(PlayerMouse, PointerShownWhileWaitingWhenEnabled) {
  const struct {
    const char* lines;
    bool mouse;
    int level;
  } cases[] = {
      {"WAIT", true, 0},        {"PAUSE", true, 0},
      {"MOUSE OFF\r\nWAIT", true, -1}, {"MOUSE OFF\r\nMOUSE ON\r\nPAUSE", true, 0},
      {"INPUT", true, -1},      {"DELAY 99", true, -1},
      {"WAIT", false, -1},
  };
  for (const auto& c : cases) {
    ShowDir dir;
    Show show;
    show.mouse = c.mouse;
    show.script = std::string(c.lines) + "\r\nSTOP\r\n";
    auto played = Play(dir, show);
    EXPECT_EQ(played.machine().mouse.level, c.level) << c.lines;
    if (c.level == 0) {
      EXPECT_EQ(played.machine().mouse.x, 40);
      EXPECT_EQ(played.machine().mouse.y, 10);
    }
  }
}

TEST(PlayerMouse, ButtonsIgnoredWithoutADriver) {
  ShowDir dir;
  Show show;
  show.mouse = false;
  show.script = Lines({"PAUSE", "AT 1,1", "PRINT \"AFTER\"", "PAUSE"});
  show.feed = "mouse:left";
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Text(1), "");
}

TEST(PlayerRun, RunsTheCommandAndGoesOn) {
  const struct {
    const char* line;
    bool allowRun;
    bool made;
  } cases[] = {
      {"RUN TOUCH MADE.TXT", true, true},
      {"RUN TOUCH MADE.TXT", false, false},
      {"RUN NO-SUCH-PROGRAM-HERE", true, false},
      {"RUN", true, false},
  };
  for (const auto& c : cases) {
    ShowDir dir(ShowDir::OnDisk);  // the command runs in the show's directory
    Show show;
    show.options.allowRun = c.allowRun;
    show.script = Lines({c.line, "AT 1,1", "PRINT \"AFTER\"", "PAUSE"});
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 3) << c.line;
    EXPECT_EQ(played.Text(1), "AFTER") << c.line;
    EXPECT_EQ(dir.Exists("MADE.TXT"), c.made) << c.line;
    EXPECT_FALSE(played.CursorVisible());
  }
}

// A tune player a RUN line starts plays into the show's sound log, at the
// show's time: the show's clock goes on by the tune's length.
TEST(PlayerRun, ATuneProgramsNotesAreInTheShowsSoundLog) {
  ShowDir dir(ShowDir::OnDisk);  // the program runs in the show's directory
  dir.Write("SHOW.SPT", Lines({"SOUND 1", "RUN PAVTUN1", "PAUSE"}));
  HeadlessConfig config;
  config.files = dir.files();
  TextSink log;
  HeadlessRun run = RunHeadless(config, [&](Machine& m) {
    LogSoundTo(m, log);
    return PlayShow(m, "SHOW.SPT", PlayerOptions{false, true});
  });
  EXPECT_EQ(run.status, 3);
  std::istringstream lines(log.text);
  std::vector<std::pair<double, std::string>> changes;
  for (std::string line; std::getline(lines, line);) {
    double at = std::stod(line);
    changes.emplace_back(at, line.substr(line.find(' ') + 1));
  }
  ASSERT_GT(changes.size(), 50u) << "the chime and the tune: " << log.text;
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_GE(changes[i].first, changes[i - 1].first) << i;
  EXPECT_EQ(changes.back().second, "off");
  EXPECT_GT(changes.back().first, 100.0) << "the tune plays for many seconds";
  EXPECT_GE(TicksSinceStart(*run.machine), changes.back().first) << "the show goes on after the tune";
}

}  // namespace
}  // namespace pav
