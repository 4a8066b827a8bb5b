// SPDX-License-Identifier: MIT
// LOAD and CLR: the slot rotation, the previous image, the argument forms
// and their two error stops, monochrome recolouring.
#include <gtest/gtest.h>

#include <functional>

#include "player/commands.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;
using scenario::Play;
using scenario::Screen;
using scenario::Show;
using scenario::ShowDir;

// Runs commands on a player of a headless machine; the player outlives the
// run so that its store can be looked at.
int WithPlayer(const ShowDir& dir, Player& p, const std::function<void(Player&)>& body) {
  HeadlessConfig config;
  config.files = dir.files();
  return RunHeadless(config, [&](Machine& m) {
           p.con = MakeConsole(m);
           body(p);
           return 0;
         }).status;
}

void Perform(Player& p, const std::string& line, void (*command)(Player&)) {
  p.state.line = line;
  command(p);
}

uint16_t SlotCell(const Player& p, int slot, int index = 0) {
  return p.state.store.cells[size_t(slot + index)];
}

TEST(PlayerStore, FiveLoadsRotateThroughTheSlots) {
  ShowDir dir;
  const char letters[] = "ABCDE";
  for (char c : std::string(letters)) dir.WriteScreen(std::string(1, c) + ".SCR", Screen(uint8_t(c), 0x1E));
  struct Step {
    int current, previous;
    uint16_t previousCell;
  };
  const Step steps[] = {{2000, 0, 0}, {4000, 2000, 0x1E41}, {6000, 4000, 0x1E42}, {0, 6000, 0x1E43},
                        {2000, 0, 0x1E44}};
  Player p;
  WithPlayer(dir, p, [&](Player& p) {
    for (int i = 0; i < 5; ++i) {
      Perform(p, std::string("LOAD ") + letters[i] + ".SCR 0", CommandLoad);
      EXPECT_EQ(p.state.store.currentSlot, steps[i].current) << i;
      EXPECT_EQ(p.state.store.previousSlot, steps[i].previous) << i;
      EXPECT_EQ(SlotCell(p, steps[i].current, 1999), 0x1E00 | uint8_t(letters[i])) << i;
      EXPECT_EQ(SlotCell(p, steps[i].previous, 1999), steps[i].previousCell) << i;
      EXPECT_EQ(GetCell(p.con, 25, 80), 0x1E00 | uint8_t(letters[i])) << i;
    }
    EXPECT_EQ(p.state.store.cells[8000], 0);
  });
}

TEST(PlayerStore, ClrEmptiesTheStoreAndShowsSlotZero) {
  ShowDir dir;
  dir.WriteScreen("A.SCR", Screen('A', 0x1E));
  const std::pair<const char*, int> cases[] = {{"CLR 0", 0}, {"CLR5", 5}, {"CLR 14", 14}, {"CLR12", 12}};
  for (const auto& [clr, effect] : cases) {
    Player p;
    WithPlayer(dir, p, [&](Player& p) {
      Perform(p, "LOAD A.SCR 0", CommandLoad);
      Perform(p, clr, CommandClr);
      EXPECT_EQ(GetCell(p.con, 1, 1), 0) << clr;
      EXPECT_EQ(GetCell(p.con, 25, 80), 0) << clr;
    });
    EXPECT_EQ(p.state.store.effectNumber, effect);
    EXPECT_EQ(p.state.store.currentSlot, 0) << clr;
    EXPECT_EQ(p.state.store.previousSlot, 2000) << clr;
    EXPECT_EQ(SlotCell(p, 2000), 0) << clr;  // the old image is gone too
  }
}

TEST(PlayerStore, AShortFileLeavesTheRestOfTheSlot) {
  ShowDir dir;
  dir.WriteScreen("A.SCR", Screen('A', 0x1E));
  std::vector<uint8_t> shortFile = EncodeScreenFile(Screen('B', 0x2F), 0xB800);
  shortFile.resize(7 + 160);  // one row of cells, the length field still says 4000
  dir.Write("B.SCR", std::string(shortFile.begin(), shortFile.end()));
  Player p;
  WithPlayer(dir, p, [&](Player& p) {
    for (const char* line : {"LOAD A.SCR 0", "LOAD A.SCR 0", "LOAD A.SCR 0", "LOAD A.SCR 0", "LOAD B.SCR 0"}) {
      Perform(p, line, CommandLoad);
    }
  });
  EXPECT_EQ(p.state.store.currentSlot, 2000);
  EXPECT_EQ(SlotCell(p, 2000, 79), 0x2F42);
  EXPECT_EQ(SlotCell(p, 2000, 80), 0x1E41);
}

// Open Curtain (14) draws the outgoing screen from the previous slot; a
// snapshot taken while it runs shows that screen at the edges.
TEST(PlayerStore, TheEffectGetsThePreviousSlotAsTheOldImage) {
  const std::pair<std::vector<std::string>, uint8_t> cases[] = {
      {{"LOAD A.SCR 0", "LOAD B.SCR 14"}, 'A'},
      {{"LOAD A.SCR 0", "LOAD B.SCR 0", "LOAD C.SCR 0", "LOAD D.SCR 0", "LOAD E.SCR 14"}, 'D'},
      {{"LOAD A.SCR 0", "CLR 0", "LOAD B.SCR 14"}, 0},   // CLR emptied the store
      {{"LOAD A.SCR 0", "CLR 14"}, 0},  // emptied first: the old image is blank too
  };
  for (const auto& [lines, edge] : cases) {
    ShowDir dir(ShowDir::OnDisk);  // the snapshot goes beside the show
    for (char c : std::string("ABCDE")) dir.WriteScreen(std::string(1, c) + ".SCR", Screen(uint8_t(c), 0x1E));
    Show show;
    for (const std::string& l : lines) show.script += l + "\r\n";
    show.script += "PAUSE\r\n";
    show.feed = "+6 snap:MID.SCR";
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), 3);
    std::string snap = dir.Read("MID.SCR");
    std::vector<uint8_t> bytes(snap.begin(), snap.end());
    std::vector<uint16_t> mid(kScreenCells);
    DecodeScreenFile(bytes, mid);
    EXPECT_EQ(mid[80 * 12] & 0xFF, edge) << lines.back();
    EXPECT_EQ(played.Char(13, 1), lines.back()[0] == 'C' ? 0 : lines.back()[5]) << lines.back();
  }
}

struct LoadCase {
  const char* line;
  int status;
  const char* row1;  // what row 1 shows afterwards
};

TEST(PlayerStore, LoadArgumentFormsAndTheirErrors) {
  const LoadCase cases[] = {
      {"LOAD TITLE.SCR 3", 3, "TITLE"},
      {"LOAD TITLE.SCR ", 3, "TITLE"},        // effect 0: instant
      {"load title.scr 0", 3, "TITLE"},       // upper-cased; found whatever the case
      {"LOAD TITLE.SCR 1 junk", 3, "TITLE"},
      {"LOAD TITLE.SCR", 1, "SCRIPT ERROR"},
      {"LOAD", 1, "SCRIPT ERROR"},
      {"LOAD  TITLE.SCR 3", 1, "File  not found.  Try again."},
      {"LOAD NONE.SCR 1", 1, "File NONE.SCR not found.  Try again."},
      {"LOAD *.SCR 0", 3, "TITLE"},          // a wildcard finds the file; DOS cannot open it
      {"LOADTITLE.SCR 1", 1, "File ITLE.SCR not found.  Try again."},
  };
  for (const LoadCase& c : cases) {
    ShowDir dir;
    dir.WriteScreen("Title.scr", Screen(' ', 0x1E, "TITLE"));
    Show show;
    show.script = Lines({"COLOR 14,1", c.line, "PAUSE"});
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), c.status) << c.line;
    if (std::string(c.line) == "LOAD *.SCR 0") continue;  // shows an empty slot
    EXPECT_EQ(played.Text(1), c.row1) << c.line;
    if (c.status == 1) {
      EXPECT_EQ(played.Attr(1, 1), 0x07) << c.line;
      EXPECT_EQ(played.machine().border, 0) << c.line;
      EXPECT_TRUE(played.CursorVisible()) << c.line;
    }
  }
}

// A show started from another directory finds its files beside the script
// when they are not in the current directory; the current directory's
// still come first.
TEST(PlayerStore, FilesAreLookedUpBesideTheScriptAfterTheCurrentDirectory) {
  const struct {
    bool here, beside;
    int status;
    uint8_t shown;  // the character of the screen that came, 0 for none
  } cases[] = {{false, true, 3, 'B'}, {true, true, 3, 'C'}, {false, false, 1, 0}};
  for (const auto& c : cases) {
    ShowDir dir;
    if (c.here) dir.WriteScreen("Title.scr", Screen('C', 0x1E));
    if (c.beside) dir.WriteScreen("shows/Demo/TITLE.SCR", Screen('B', 0x1E));
    Show show;
    show.commandLine = "SHOWS\\DEMO\\SHOW.SPT";
    dir.Write("shows/Demo/show.spt", Lines({"LOAD TITLE.SCR 0", "PAUSE"}));
    auto played = Play(dir, show);
    EXPECT_EQ(played.status(), c.status) << c.here << c.beside;
    if (c.shown) {
      EXPECT_EQ(played.Char(25, 80), c.shown) << c.here << c.beside;
    } else {
      EXPECT_EQ(played.Text(1), "File TITLE.SCR not found.  Try again.");
    }
  }
}

// A screen file that is there but cannot be read loads as the show's rules
// say (an empty screen) and is named with the reason after the show.
TEST(PlayerStore, AnUnreadableScreenFileLoadsEmptyWithANote) {
  ShowDir dir;
  dir.WriteScreen("Title.scr", Screen('T', 0x1E));
  dir.memory()->SetReadable("Title.scr", false);
  Show show;
  show.script = Lines({"LOAD TITLE.SCR 0", "PAUSE"});
  auto played = Play(dir, show);
  EXPECT_EQ(played.status(), 3);
  EXPECT_EQ(played.Cell(1, 1), 0);
  EXPECT_EQ(played.machine().notes, (std::vector<std::string>{"TITLE.SCR: cannot be read: no permission to read it"}));
}

TEST(PlayerStore, AMissingFileRotatesNoSlot) {
  ShowDir dir;
  dir.WriteScreen("A.SCR", Screen('A', 0x1E));
  Player p;
  int status = WithPlayer(dir, p, [&](Player& p) {
    Perform(p, "LOAD A.SCR 0", CommandLoad);
    Perform(p, "LOAD B.SCR 0", CommandLoad);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p.state.store.currentSlot, 2000);
  EXPECT_EQ(p.state.store.previousSlot, 0);
}

TEST(PlayerStore, MonochromeDisplayRecoloursLoadedCells) {
  ShowDir dir;
  std::vector<uint16_t> cells = Screen('x', 0x1E);
  cells[1] = 0x7078;
  cells[2] = 0x0078;
  dir.WriteScreen("M.SCR", cells);
  for (AdapterKind adapter : {AdapterKind::Mda, AdapterKind::Hercules, AdapterKind::Vga}) {
    bool mono = adapter != AdapterKind::Vga;
    Show show;
    show.adapter = adapter;
    show.script = Lines({"LOAD M.SCR 0", "PAUSE"});
    auto played = Play(dir, show);
    EXPECT_EQ(played.Attr(1, 1), mono ? 0x0F : 0x1E);
    EXPECT_EQ(played.Attr(1, 2), 0x70);
    EXPECT_EQ(played.Attr(1, 3), 0x00);
  }
}

}  // namespace
}  // namespace pav
