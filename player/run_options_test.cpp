// SPDX-License-Identifier: MIT
// The options of a player's run that an embedding frontend sets (the web
// page's address): a start label, looping at the end, a label asked for
// from a wait (JumpAsked), and what the run tells: the label the show
// stands after, and the waits in a menu of choices.
#include <gtest/gtest.h>

#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;
using scenario::ShowDir;

const std::string kShow = Lines({"AT 1,1", "PRINT \"top\"", "WAIT", ":Two", "AT 2,1", "PRINT \"two\"", "WAIT"});

struct StartCase {
  const char* name;
  std::string label;
  std::string row1, row2;  // what the screen shows at the first wait
};

class StartLabel : public testing::TestWithParam<StartCase> {};

TEST_P(StartLabel, BeginsAfterTheLabelOrAtTheTop) {
  const StartCase& c = GetParam();
  ShowDir dir;
  scenario::Show show{kShow, ""};
  show.options.startLabel = c.label;
  scenario::Played played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);  // the feed ran out at the first wait
  EXPECT_EQ(played.Text(1), c.row1);
  EXPECT_EQ(played.Text(2), c.row2);
}

INSTANTIATE_TEST_SUITE_P(Labels, StartLabel,
                         testing::Values(StartCase{"None", "", "top", ""}, StartCase{"AsWritten", ":Two", "", "two"},
                                         StartCase{"WithoutItsColonInAnyCase", "TWO", "", "two"},
                                         StartCase{"MissingStartsAtTheTop", "THREE", "top", ""}),
                         [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

TEST(RunOptions, LoopStartsAgainAtTheEndButEscapeStillStops) {
  ShowDir dir;
  scenario::Show show{Lines({":ONE", "AT 1,1", "PRINT \"one\"", "WAIT"}), "Space Space Escape"};
  std::vector<std::string> labels;
  show.options.loop = true;
  show.options.labelChanged = [&](const std::string& label) { labels.push_back(label); };
  scenario::Played played = Play(dir, show);
  EXPECT_EQ(played.status(), 0);
  EXPECT_EQ(labels, (std::vector<std::string>{":ONE", ":ONE", ":ONE"}));
}

TEST(RunOptions, WithoutLoopTheShowEnds) {
  ShowDir dir;
  scenario::Show show{Lines({"AT 1,1", "PRINT \"one\"", "WAIT"}), "Space"};
  scenario::Played played = Play(dir, show);
  EXPECT_EQ(played.status(), 0);
}

TEST(RunOptions, AMenusWaitIsToldAndTheLabelsPassed) {
  ShowDir dir;
  scenario::Show show{Lines({":MENU", "AT 2,1", "PRINT \"choose\"", "INPUT", "IF 1 GOTO :A", ":B", "WAIT", ":A",
                             "AT 1,1", "PRINT \"a\"", "WAIT"}),
                      "1"};
  std::vector<std::string> told;
  show.options.labelChanged = [&](const std::string& label) { told.push_back(label); };
  show.options.menuWaits = [&](bool waits) { told.push_back(waits ? "menu" : "chosen"); };
  scenario::Played played = Play(dir, show);
  EXPECT_EQ(played.Text(1), "a");
  EXPECT_EQ(told, (std::vector<std::string>{":MENU", "menu", "chosen", ":A"}));
}

// A host asked for a label throws JumpAsked from a wait: the show starts
// again and goes on after it.
class JumpingHost : public Host {
 public:
  explicit JumpingHost(Host& inner) : inner_(inner) {}
  void Wait(Machine& m, const WaitRequest& request) override {
    if (request.forInput && !asked_) {
      asked_ = true;
      throw JumpAsked{"two"};
    }
    inner_.Wait(m, request);
  }
  void Sync(Machine& m) override { inner_.Sync(m); }
  void Stall(Machine& m, uint64_t cycles) override { inner_.Stall(m, cycles); }
  int RunChild(Machine& m, const ChildCommand& command) override { return inner_.RunChild(m, command); }

 private:
  Host& inner_;
  bool asked_ = false;
};

TEST(RunOptions, ALabelAskedForFromAWaitStartsTheShowThere) {
  ShowDir dir;
  dir.Write("SHOW.SPT", kShow);
  HeadlessConfig config;
  config.files = dir.files();
  scenario::Played played;
  played.run = RunHeadless(config, [&](Machine& m) {
    JumpingHost jumping(*m.host);
    Host* inner = m.host;
    m.host = &jumping;
    PlayerOptions options;
    options.showTitle = false;
    int status = PlayShow(m, "SHOW.SPT", options);
    m.host = inner;
    return status;
  });
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Text(1), "top");  // the screen stays as it was: a restart, as LOOP does
  EXPECT_EQ(played.Text(2), "two");
}

}  // namespace
}  // namespace pav
