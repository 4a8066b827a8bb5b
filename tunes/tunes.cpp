// SPDX-License-Identifier: MIT
// The tunes as data and the tune player.  The playing state lives for the
// whole run, so a string may rely on the tempo, octave or articulation the
// one before it left.
#include "tunes/tunes.h"

#include <string>

#include "console/console.h"
#include "tunes/music.h"

namespace pav {

namespace {

constexpr std::string_view kTuneOne[] = {
    "mfl16t155",
    "o2mnb4p8msbbmnb4p8msbbb8g#8",
    "e8g#8b8g#8b8o3e8o2b8g#8e8g#8",
    "b8g#8b8o3e8o2mnb4p8msbbmnb4",
    "p8msbbmnb4p8msbbmnb4p8msbb",
    "b8bbb8b8b8bbb8b8b8bb",
    "b8b8b8bbb8b8mlb2b2b8p8p4p4",
};

constexpr std::string_view kTuneThree[] = {
    "mfl16t155",
    "o1b8o2e8o1b8o2g#8e8b8",
    "g#8o3e8o2b8o3e8o2b8o3g#8e8b8g#8o4e4",
    "p8eee8e8e8e8e4p8p16",
    "ee4p8p16o2ee2",
};

constexpr char kEscape = 27;

// The original timed its unit with a loop counted against the timer tick
// before the first note: up to two ticks.
void MeasureUnit(Console& con) {
  WaitTicks(con, 1);
  WaitTicks(con, 1);
}

}  // namespace

std::span<const std::string_view> TuneOne() { return kTuneOne; }
std::span<const std::string_view> TuneThree() { return kTuneThree; }

int RunTunePlayer(Machine& m, std::span<const std::string_view> tune) {
  Console con = MakeConsole(m);
  SetCursorVisible(con, false);
  MusicState state;
  bool measured = false;
  for (std::string_view text : tune) {
    if (!measured) {
      MeasureUnit(con);
      measured = true;
    }
    PlayMusicEvents(con, ParseMusic(text, state));
    std::string key = ReadKey(con);
    if (!key.empty() && key[0] == kEscape) break;
  }
  SpeakerOff(con);
  return 0;
}

}  // namespace pav
