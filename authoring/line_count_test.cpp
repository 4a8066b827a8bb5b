// SPDX-License-Identifier: MIT
// No line a menu writes is dropped: every entry and dialog that writes a
// command writes it as the script's last line, then a line is inserted
// above it in each of the editor's ways, and the saved file must hold
// every line in order.  A count of used lines left behind by the write
// would let the insertion take the command's line for an empty one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/commands.h"
#include "authoring/desk_testing.h"
#include "authoring/pulldown.h"

namespace pav {
namespace {

using desktest::DeskRun;
using desktest::RunDesk;
using scenario::ShowDir;

struct Write {
  std::string name;
  std::string feed;                // with the cursor on the empty line 2
  std::vector<std::string> lines;  // what it writes from line 2 on
};

const char* const kFunctionKeys[] = {"F3", "F4", "F5", "F6", "F7"};

// What the dialog entries write when every list is taken at its first
// entry (the one screen file is TITLE.SCR) and the chart at its colour.
bool DialogWrites(const MenuEntry& e, std::string& more, std::vector<std::string>& lines) {
  struct Dialog {
    DeskAction (*perform)(Desk&);
    const char* more;
    std::vector<std::string> lines;
  };
  const Dialog dialogs[] = {
      {ShowDialog, " Enter Enter Enter", {"SHOW TITLE 1"}},
      {LoadDialog, " Enter Enter Enter", {"LOAD TITLE.SCR 1"}},
      {ClrDialog, " Enter", {"CLR 1"}},
      {ColorEntry, " Enter", {"COLOR 31"}},
      {InputEntry, "", {"INPUT", "IF   GOTO :"}},
      {LabelEntry, "", {":"}},
  };
  for (const Dialog& d : dialogs) {
    if (e.perform != d.perform) continue;
    more = d.more;
    lines = d.lines;
    return true;
  }
  return false;
}

// Every entry of the four menus that write into the script, reached from
// the first entry with Down (which passes over separators), and the three
// dialog keys.
std::vector<Write> EveryWrite() {
  std::vector<Write> writes;
  std::span<const PullDownMenu> menus = PullDownMenus();
  for (size_t m = 1; m < menus.size(); ++m) {
    int downs = 0;
    for (const MenuEntry& e : menus[m].entries) {
      if (e.text == "-") continue;
      std::string feed = kFunctionKeys[m];
      for (int i = 0; i < downs; ++i) feed += " Down";
      feed += " Enter";
      ++downs;
      std::string more;
      std::vector<std::string> lines;
      if (!DialogWrites(e, more, lines)) lines = {CommandLineOf(*e.writes, e.argument)};
      writes.push_back({std::string(e.text), feed + more, lines});
    }
  }
  writes.push_back({"Alt+S", "M-s Enter Enter Enter", {"SHOW TITLE 1"}});
  writes.push_back({"Alt+L", "M-l Enter Enter Enter", {"LOAD TITLE.SCR 1"}});
  writes.push_back({"Alt+C", "M-c Enter", {"CLR 1"}});
  return writes;
}

struct Insertion {
  const char* name;
  const char* feed;  // from anywhere: ends with a line inserted above line 2
  std::vector<std::string> inserted;
};

class InsertAboveAMenuLine : public ::testing::TestWithParam<Insertion> {};

TEST_P(InsertAboveAMenuLine, KeepsEveryLine) {
  const Insertion& way = GetParam();
  std::vector<Write> writes = EveryWrite();
  ASSERT_EQ(writes.size(), 38u) << "every entry that writes a line";
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    ShowDir dir;
    dir.Write("TITLE.SCR", "");
    dir.Write("Q.SPT", "AAA\r\n\r\n");
    DeskRun run = RunDesk(dir, "Q.SPT", "Down " + w.feed + " C-PPage " + way.feed + " M-f Enter");
    EXPECT_EQ(run.status(), 3);
    std::string expected = "AAA\r\n";
    for (const std::string& l : way.inserted) expected += l + "\r\n";
    for (const std::string& l : w.lines) expected += l + "\r\n";
    EXPECT_EQ(dir.Read("Q.SPT"), expected + "\r\n");
  }
}

// Each starts with the cursor at the top of the script.
const Insertion kInsertions[] = {
    {"EnterInInsertMode", "IC End Enter XX IC", {"XX"}},
    {"CtrlN", "Down C-n XX", {"XX"}},
    // Line 1 marked as a sentence block, captured by Home and pasted at the
    // start of line 2.
    {"PastedBlock", "S-Down Home S-IC", {"AAA", ""}},
    // A line end of pasted text, in overwrite mode.
    {"LineFeed", "End C-Enter XX", {"XX"}},
};

INSTANTIATE_TEST_SUITE_P(Ways, InsertAboveAMenuLine, ::testing::ValuesIn(kInsertions),
                         [](const ::testing::TestParamInfo<Insertion>& info) { return info.param.name; });

}  // namespace
}  // namespace pav
