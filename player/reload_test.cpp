// SPDX-License-Identifier: MIT
// Live reload in the player: a host that follows the show's files throws
// FilesChanged from a wait; the show starts again from the last label it
// passed (from its top when it passed none, or when the label is gone),
// without the title panel, and the show's end by itself waits for an edit;
// Escape and what ends the run from outside still end it.
// The host here is the headless one with an editor in front of it: when
// the screen shows what the case waits for, the script is rewritten and
// the change reported.
#include <gtest/gtest.h>

#include <functional>

#include "formats/library_file.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;
using scenario::ShowDir;

class EditingHost : public Host {
 public:
  EditingHost(Host& inner, int row, std::string shows, std::function<void()> edit)
      : inner_(inner), row_(row), shows_(std::move(shows)), edit_(std::move(edit)) {}

  void Wait(Machine& m, const WaitRequest& request) override {
    if (request.forInput && !edited_ && (row_ == 0 || RowText(m) == shows_)) {
      edited_ = true;
      edit_();
      throw FilesChanged{};
    }
    inner_.Wait(m, request);
  }
  void Sync(Machine& m) override { inner_.Sync(m); }
  void Stall(Machine& m, uint64_t cycles) override { inner_.Stall(m, cycles); }
  int RunChild(Machine& m, const ChildCommand& command) override { return inner_.RunChild(m, command); }
  bool edited() const { return edited_; }

 private:
  std::string RowText(const Machine& m) const {
    std::vector<uint16_t> cells = DisplayedCells(m);
    std::string text;
    for (int c = 0; c < 80; ++c) {
      uint8_t ch = uint8_t(cells[size_t(80 * (row_ - 1) + c)] & 0xFF);
      text += ch ? char(ch) : ' ';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  Host& inner_;
  int row_;  // 0: the first wait for input
  std::string shows_;
  std::function<void()> edit_;
  bool edited_ = false;
};

struct ReloadCase {
  const char* name;
  std::string before;
  std::string feed;
  int row;  // the edit comes when this row shows `shows`; 0 at the first wait
  const char* shows;
  std::string after;
  std::vector<std::pair<int, std::string>> rows;  // what the screen shows at the end
  int status;
};

const ReloadCase kCases[] = {
    {"RestartsAtTheLastLabelPassed",
     Lines({"AT 1,1", "PRINT \"intro\"", "WAIT", ":TWO", "AT 2,1", "PRINT \"two\"", "WAIT"}), "Space", 2, "two",
     Lines({"AT 1,1", "PRINT \"INTRO2\"", "WAIT", ":TWO", "AT 2,1", "PRINT \"2nd\"", "WAIT"}),
     {{1, "intro"}, {2, "2nd"}}, 3},
    {"FromTheTopWhenNoLabelWasPassed", Lines({"AT 1,1", "PRINT \"one\"", "WAIT"}), "", 1, "one",
     Lines({"AT 1,1", "PRINT \"uno\"", "WAIT"}), {{1, "uno"}}, 3},
    {"ALabelInSmallLettersIsFoundAgain", Lines({":two", "AT 1,1", "PRINT \"a\"", "WAIT"}), "", 1, "a",
     Lines({"AT 3,1", "PRINT \"top\"", ":two", "AT 1,1", "PRINT \"b\"", "WAIT"}), {{1, "b"}, {3, ""}}, 3},
    {"ALabelThatIsGoneStartsFromTheTop", Lines({":ONE", "AT 1,1", "PRINT \"a\"", "WAIT"}), "", 1, "a",
     Lines({"AT 3,1", "PRINT \"top\"", ":UNO", "AT 1,1", "PRINT \"b\"", "WAIT"}), {{1, "b"}, {3, "top"}}, 3},
    {"TheShowsEndWaitsForAnEdit", Lines({"AT 1,1", "PRINT \"one\"", "STOP"}), "", 0, "",
     Lines({"AT 1,1", "PRINT \"again\"", "WAIT"}), {{1, "again"}}, 3},
    {"AnErrorStopWaitsForAnEdit", Lines({"LOAD NONE.SCR 1"}), "", 1, "File NONE.SCR not found.  Try again.",
     Lines({"CLS", "AT 1,1", "PRINT \"fixed\"", "WAIT"}), {{1, "fixed"}}, 3},
    {"EscapeEndsTheRun", Lines({"AT 1,1", "PRINT \"one\"", "WAIT", "PRINT \"no\""}), "Escape", 1, "never",
     Lines({"STOP"}), {{1, ""}}, 0},
};

// Plays the show with the title panel and the watch, the editor in front
// of the headless host.
scenario::Played PlayEdited(const ShowDir& dir, const std::string& feed, int row, const std::string& shows,
                            const std::function<void()>& edit, bool& edited) {
  HeadlessConfig config;
  config.files = dir.files();
  config.feed = feed;
  PlayerOptions options;
  options.watch = true;
  scenario::Played played;
  played.run = RunHeadless(config, [&](Machine& m) {
    EditingHost editor(*m.host, row, shows, edit);
    Host* inner = m.host;
    m.host = &editor;
    int status = PlayShow(m, "SHOW.SPT", options);
    m.host = inner;
    edited = editor.edited();
    return status;
  });
  return played;
}

class LiveReload : public testing::TestWithParam<ReloadCase> {};

TEST_P(LiveReload, StartsTheShowAgain) {
  const ReloadCase& c = GetParam();
  ShowDir dir;
  dir.Write("SHOW.SPT", c.before);
  bool edited = false;
  scenario::Played played =
      PlayEdited(dir, c.feed, c.row, c.shows, [&] { dir.Write("SHOW.SPT", c.after); }, edited);
  EXPECT_EQ(played.status(), c.status);
  EXPECT_EQ(edited, std::string(c.name) != "EscapeEndsTheRun");
  for (const auto& [row, text] : c.rows) EXPECT_EQ(played.Text(row), text) << "row " << row;
  // The title panel (108 ticks) is shown once, at the start.
  EXPECT_LT(played.Ticks(), 108 + 20);
}

INSTANTIATE_TEST_SUITE_P(Edits, LiveReload, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReloadCase>& info) { return info.param.name; });

// What ends the run from outside (a signal, Ctrl+C, the window closed)
// ends it with its status, even with the watch: it is not the show's end.
TEST(LiveReloadEnd, ARunEndedFromOutsideEnds) {
  ShowDir dir;
  dir.Write("SHOW.SPT", Lines({"AT 1,1", "PRINT \"one\"", "WAIT"}));
  bool edited = false;
  scenario::Played played = PlayEdited(dir, "", 1, "one", [] { throw RunEnded{128 + 15}; }, edited);
  EXPECT_EQ(played.status(), 143);
}

// The library a show has open is read again, so an edited entry shows.
TEST(LiveReloadLibrary, AnOpenLibraryIsReadAgain) {
  auto library = [](char letter) {
    Library lib;
    std::vector<uint16_t> cells = scenario::Screen(uint8_t(letter), 0x1F);
    lib.entries.push_back({"LOGO", {1, 1, 1, 80}, 25, PackWindow(cells, {1, 1, 1, 80})});
    std::vector<uint8_t> bytes;
    std::string error;
    EncodeLibrary(lib, bytes, error);
    return std::string(bytes.begin(), bytes.end());
  };
  ShowDir dir;
  dir.Write("SHOW.SPT", Lines({"OPEN DEMO", ":PART", "SHOW LOGO 0", "WAIT"}));
  dir.Write("DEMO.LBR", library('A'));
  bool edited = false;
  scenario::Played played =
      PlayEdited(dir, "", 1, std::string(80, 'A'), [&] { dir.Write("DEMO.LBR", library('B')); }, edited);
  EXPECT_TRUE(edited);
  EXPECT_EQ(played.Text(1), std::string(80, 'B'));
}

}  // namespace
}  // namespace pav
