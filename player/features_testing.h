// SPDX-License-Identifier: MIT
// Test support for the player's commands: runs a body on a fresh player,
// headless, and keeps what a test looks at afterwards: the displayed cells,
// the display start address seen at every tick, and the speaker's changes
// as the sound log writes them ("TICKS on DIVISOR" / "TICKS off").
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frontends/headless/headless.h"
#include "player/commands.h"

namespace pav::testing {

using Screen = std::vector<uint16_t>;

struct SpeakerEvent {
  double ticks = 0;  // since the body began
  bool on = false;
  unsigned divisor = 0;
};

struct CommandRun {
  int status = 0;
  Screen screen;  // the displayed page at the end
  std::vector<SpeakerEvent> sounds;
  double ticks = 0;  // virtual time the body took
  int cursorRow = 0, cursorCol = 0;
  uint16_t crtStart = 0;
};

struct CommandSetup {
  AdapterKind adapter = AdapterKind::Vga;
  std::string feed;
  long maxTicks = 65536;
};

inline uint16_t CellAt(const Screen& s, int row, int col) {
  return s[size_t((row - 1) * 80 + (col - 1))];
}
inline uint8_t CharAt(const Screen& s, int row, int col) { return CellAt(s, row, col) & 0xFF; }
inline uint8_t AttrAt(const Screen& s, int row, int col) { return CellAt(s, row, col) >> 8; }

// The player as start-up leaves it, minus the title panel: adapter
// detected, colours 7 on 0, calibration measured, monochrome mode set.
inline void StartPlayer(Player& p, Machine& m) {
  p.con = MakeConsole(m);
  DetectAdapter(p.con);
  p.state.calibration = 44000;
  p.state.monochromeMode = MonochromeTest(p.con) ? 3 : 0;
  SetTextColors(p.con, 7, 0);
  ClearScreen(p.con);
}

// Runs `body` on a started player; the body's clock starts at 0 ticks.
inline CommandRun RunCommands(const CommandSetup& setup,
                              const std::function<void(Player&)>& body) {
  CommandRun out;
  HeadlessConfig config;
  config.adapter = setup.adapter;
  config.feed = setup.feed;
  config.maxTicks = setup.maxTicks;
  uint64_t began = 0;
  Machine* machine = nullptr;
  HeadlessRun run = RunHeadless(config, [&](Machine& m) {
    machine = &m;
    Player p;
    StartPlayer(p, m);
    began = m.cycles;
    m.speakerListeners.push_back([&](const Machine& mm) {
      out.sounds.push_back({double(mm.cycles - began) / double(kCyclesPerTick),
                            SpeakerSounding(mm.speaker), mm.speaker.divisor});
    });
    body(p);
    return 0;
  });
  out.status = run.status;
  Machine& m = *run.machine;
  out.screen = DisplayedCells(m);
  out.ticks = double(m.cycles - began) / double(kCyclesPerTick);
  out.cursorRow = (m.cursorPos[m.activePage] >> 8) + 1;
  out.cursorCol = (m.cursorPos[m.activePage] & 0xFF) + 1;
  out.crtStart = m.crtStart;
  return out;
}

inline CommandRun RunCommands(const std::function<void(Player&)>& body) {
  return RunCommands(CommandSetup{}, body);
}

// Performs one script line with its command.
inline void Perform(Player& p, void (*command)(Player&), const std::string& line) {
  p.state.line = line;
  command(p);
}

// The rows of a screen region as text, one character per cell, for
// comparing with a picture written in the test.
inline std::vector<std::string> RegionText(const Screen& s, int top, int left, int bottom,
                                           int right, const std::function<char(uint16_t)>& show) {
  std::vector<std::string> rows;
  for (int r = top; r <= bottom; ++r) {
    std::string row;
    for (int c = left; c <= right; ++c) row += show(CellAt(s, r, c));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace pav::testing
