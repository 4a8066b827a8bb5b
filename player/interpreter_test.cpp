// SPDX-License-Identifier: MIT
// The line loop: upper-casing, prefix matching, labels, start-up, stopping
// and restarts, played headless.
#include <gtest/gtest.h>

#include "player/interpreter.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;
using scenario::Play;
using scenario::Show;
using scenario::ShowDir;

TEST(PlayerLineLoop, UpperCasesOutsideQuotesOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"print \"Hi there\"", "PRINT \"Hi there\""},
      {"PRINT \"it's", "PRINT \"it's"},
      {"print \"it's", "PRINT \"it's"},
      {"a\"b\"c\"d", "A\"b\"C\"d"},
      {"cls xyz", "CLS XYZ"},
      {":Menu", ":MENU"},
      {"\x82t\xe9", "\x82T\xe9"},  // only a-z change
  };
  for (const auto& [in, out] : cases) {
    std::string line = in;
    UpperCaseOutsideQuotes(line);
    EXPECT_EQ(line, out);
  }
}

TEST(PlayerLineLoop, KeywordTableOrder) {
  const char* order[] = {"INPUT", "WAIT",  "OPEN",  "LOAD",   "SHOW",  "BOX",   "MOUSE ON", "MOUSE OFF",
                         "LOOP",  "COLOR", "AT",    "CLS",    "BAT",   "BCHR",  "SOUND",    "BWID",
                         "BCOL",  "BPRNT", "PRINT", "PAUSE",  "DELAY", "SHAKE", "CLR",      "RETURN",
                         "PAINT", "STOP",  "BORDER", "RUN",   "CRAWL", "TYPE"};
  auto table = KeywordTable();
  ASSERT_EQ(table.size(), std::size(order));
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].keyword, order[i]);
}

TEST(PlayerLineLoop, ScriptNameFromTheCommandLine) {
  EXPECT_EQ(ScriptNameFromCommandLine(""), "PAVOLINA.SPT");
  EXPECT_EQ(ScriptNameFromCommandLine("   "), "PAVOLINA.SPT");
  EXPECT_EQ(ScriptNameFromCommandLine("  demo.spt"), "DEMO.SPT");
  EXPECT_EQ(ScriptNameFromCommandLine("demo"), "DEMO");  // no extension added
  EXPECT_EQ(ScriptNameFromCommandLine("shows\\a b.spt"), "SHOWS\\A B.SPT");
}

struct PrefixCase {
  const char* line;
  bool clears;  // the line cleared the screen set up by COLOR 0,7 / CLS
};

// A screen cleared to grey first; the line under test then clears it to
// blue when it is performed as CLS.
TEST(PlayerLineLoop, KeywordsMatchByPrefixInColumnOne) {
  const PrefixCase cases[] = {
      {"CLS", true},     {"cls", true},       {"CLSXYZ", true}, {"  CLS", false},
      {"REM CLS", false}, {"' CLS", false},   {"CL", false},    {"SHOW CLS", false},
      {"RETURN CLS", false}, {"IF A CLS", false},
  };
  for (const PrefixCase& c : cases) {
    ShowDir dir;
    Show show;
    show.script = Lines({"COLOR 0,7", "CLS", "COLOR 7,1", c.line, "PAUSE"});
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 3) << c.line;
    EXPECT_EQ(played.Attr(25, 80), c.clears ? 0x17 : 0x70) << c.line;
  }
}

TEST(PlayerLineLoop, PrefixMatchingAppliesToArguments) {
  ShowDir dir;
  Show show;
  show.script = Lines({"ATX 5,10", "print \"Hi there\"", "PAUSE"});
  auto played = Play(dir, show);
  EXPECT_EQ(played.Row(5).substr(9, 8), "Hi there");
}

TEST(PlayerLineLoop, StopFirstShowsTheTitlePanelThenAClearedScreen) {
  ShowDir dir(ShowDir::OnDisk);  // the snapshot goes beside the show
  Show show;
  show.options.showTitle = true;
  show.script = Lines({"STOP"});
  show.feed = "+50 snap:TITLE.SCR";
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 0);
  EXPECT_GE(played.Ticks(), 108);
  EXPECT_LT(played.Ticks(), 115);
  EXPECT_EQ(played.Text(11), "");
  EXPECT_EQ(played.Attr(1, 1), 0x07);
  EXPECT_TRUE(played.CursorVisible());

  std::string snap = dir.Read("TITLE.SCR");
  std::vector<uint8_t> bytes(snap.begin(), snap.end());
  ASSERT_EQ(bytes.size(), size_t(kScreenFileBytes));
  auto cell = [&](int r, int c) { return bytes[7 + 2 * (80 * (r - 1) + c - 1)] | (bytes[8 + 2 * (80 * (r - 1) + c - 1)] << 8); };
  std::string title;
  for (int c = 29; c < 29 + 21; ++c) title += char(cell(11, c) & 0xFF);
  EXPECT_EQ(title, "Pavolin - Version 4.0");
  EXPECT_EQ(cell(11, 29) >> 8, 0x1F);
  EXPECT_EQ(cell(9, 20), 0x1FDA);   // frame corner
  EXPECT_EQ(cell(15, 60), 0x1FD9);
  EXPECT_EQ(cell(8, 62) >> 8, 0x70);  // the grey band above and to the right
  EXPECT_EQ(cell(14, 62) >> 8, 0x70);
  EXPECT_EQ(cell(15, 61) >> 8, 0x07);
  EXPECT_EQ(cell(8, 21) >> 8, 0x07);
}

struct KeyDuringTitleCase {
  const char* feed;
  int status;
};

// A key typed while no command waits is taken and discarded before the
// next line; only Escape stops the show there.
TEST(PlayerLineLoop, KeyBeforeALineIsDiscardedEscapeStops) {
  const KeyDuringTitleCase cases[] = {{"+1 x", 3}, {"+1 Escape", 0}, {"+1 Enter", 3}};
  for (const auto& c : cases) {
    ShowDir dir;
    Show show;
    show.options.showTitle = true;
    show.script = Lines({"PAUSE", "STOP"});
    show.feed = c.feed;
    EXPECT_EQ(Play(dir, show).status(), c.status) << c.feed;
  }
}

TEST(PlayerLineLoop, EndOfScriptStopsTheShow) {
  ShowDir dir;
  Show show;
  show.script = Lines({"COLOR 14,1", "CLS", "AT 1,1", "PRINT \"x\""});
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 0);
  EXPECT_EQ(played.Text(1), "");
  EXPECT_EQ(played.Attr(1, 1), 0x07);
  EXPECT_TRUE(played.CursorVisible());
}

TEST(PlayerLineLoop, CursorIsOffDuringTheShow) {
  ShowDir dir;
  Show show;
  show.script = Lines({"PAUSE"});
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_FALSE(played.CursorVisible());
}

struct MissingScriptCase {
  const char* commandLine;
  const char* message;
};

TEST(PlayerLineLoop, MissingScriptEndsWithTheNotFoundMessage) {
  const MissingScriptCase cases[] = {
      {"nope.spt", "File NOPE.SPT not found.  Try again."},
      {"", "File PAVOLINA.SPT not found.  Try again."},
  };
  for (const auto& c : cases) {
    ShowDir dir;
    Show show;
    show.commandLine = c.commandLine;
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 1);
    EXPECT_EQ(played.Text(1), c.message);
    EXPECT_EQ(played.Attr(1, 1), 0x07);
    EXPECT_TRUE(played.CursorVisible());
  }
}

TEST(PlayerLineLoop, ScriptNameIsFoundWhateverItsCase) {
  ShowDir dir;
  dir.Write("demo.spt", Lines({"AT 1,1", "PRINT \"found\"", "PAUSE"}));
  Show show;
  show.commandLine = "  demo.spt";
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Text(1), "found");
}

TEST(PlayerLineLoop, LinesEndWithCrLfLfOrCr) {
  ShowDir dir;
  Show show;
  show.script = "AT 1,1\nPRINT \"a\"\rAT 2,1\r\nPRINT \"b\"\n\nPAUSE";
  auto played = Play(dir, show);
  EXPECT_EQ(played.Text(1), "a");
  EXPECT_EQ(played.Text(2), "b");
  EXPECT_EQ(played.status(), 3);
}

TEST(PlayerLineLoop, LongLinesAreReadAndOverlongOnesCut) {
  ShowDir dir;
  Show show;
  std::string wide = "AT 3," + std::string(65000, ' ') + "7";        // read whole
  // Cut at 64 KiB; what follows up to the line end is skipped, not a line.
  std::string huge = "REM " + std::string(kMaxScriptLine - 4, 'x') + "CLS" + std::string(9000, 'x');
  show.script = Lines({"COLOR 0,7", "CLS", wide, huge, "PRINT \"X\"", "PRINT \"" + std::string(70000, 'y') + "\"", "PAUSE"});
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Attr(25, 1), 0x70);  // the CLS after the cut was not performed
  EXPECT_EQ(played.Char(3, 7), 'y');    // the long PRINT overwrote X, from 3,7 on
  EXPECT_EQ(played.Char(3, 6), ' ');
  EXPECT_EQ(played.Char(25, 80), 'y');
}

TEST(PlayerLineLoop, LoopReplaysWithoutTheTitle) {
  ShowDir dir;
  Show show;
  show.options.showTitle = true;
  show.script = Lines({"AT 1,1", "PRINT \"pass\"", "PAUSE", "COLOR 7,1", "LOOP"});
  show.feed = "x y";
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Text(1), "pass");
  EXPECT_LT(played.Ticks(), 120);          // one title wait only
  EXPECT_EQ(played.Attr(1, 1), 0x17);  // COLOR 7,1 is kept across LOOP
}

TEST(PlayerLineLoop, LoopFindsTheScriptGoneAndStops) {
  ShowDir dir(ShowDir::OnDisk);  // the command runs in the show's directory
  Show show;
  show.script = Lines({"RUN RM SHOW.SPT", "LOOP"});
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 1);
  EXPECT_EQ(played.Text(1), "File SHOW.SPT not found.  Try again.");
}

// Reading script lines is work: a long script reaches its first wait at
// once, however many lines come first, while a loop of jumps that never
// waits still meets the time limit.
TEST(PlayerLineLoop, ReadingLinesIsNoWaitingButAnEndlessJumpLoopEnds) {
  for (int lines : {200000, 1000000}) {
    ShowDir dir;
    Show show;
    show.script.reserve(size_t(lines) * 5 + 40);
    for (int i = 0; i < lines; ++i) show.script += "REM\r\n";
    show.script += Lines({"AT 1,1", "PRINT \"read\"", "PAUSE"});
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 3) << lines;
    EXPECT_EQ(played.Text(1), "read") << lines;
    EXPECT_LT(played.Ticks(), 5) << lines;
  }
  // Lines read again after a jump are no new work: a program that keeps
  // jumping back without waiting meets the time limit.
  ShowDir dir;
  dir.Write("LOOP.SPT", Lines({"REM one", "REM two"}));
  HeadlessConfig config;
  config.files = dir.files();
  config.maxTicks = 50;
  HeadlessRun run = RunHeadless(config, [](Machine& m) {
    Console con = MakeConsole(m);
    ScriptReader reader;
    std::string line;
    for (;;) {
      OpenScript(m, reader, "LOOP.SPT");
      while (ReadScriptLine(m, reader, line)) ReadKey(con);
    }
    return 0;
  });
  EXPECT_EQ(run.status, 4);
}

TEST(PlayerLineLoop, AnEmptyScriptEndsAtOnce) {
  ShowDir dir;
  Show show;
  show.script = "";
  EXPECT_EQ(Play(dir, show).status(), 0);
}

}  // namespace
}  // namespace pav
