// SPDX-License-Identifier: MIT
// The tune players' music strings.  A string is read into events, each a
// note or a pause with its time in units of 1/54 timer tick: the time a
// note sounds and the silence after it.  The playing state (tempo, default
// length, octave, articulation) carries from one string to the next.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace pav {

struct MusicState {
  int tempo = 120;       // quarter notes per minute
  int length = 4;        // default note length: 4 is a quarter
  int octave = 4;        // 0..6
  int articulation = 7;  // eighths of its time a note sounds: 7, 8 or 6
};

struct MusicEvent {
  int hz = 0;          // 0 for a pause
  int soundUnits = 0;  // speaker on
  int restUnits = 0;   // silence after (or the whole pause)
  bool legato = false;  // the speaker stays on into the next event
};

inline constexpr int kUnitsPerTick = 54;
inline constexpr int kLowestAudibleHz = 37;
inline constexpr uint32_t kMusicTimerHz = 1192730;

// The whole time of a note or pause of length n at tempo t, in units.
int MusicUnits(int tempo, int n);
// The frequency of a note (0 = C .. 11 = B) raised (+1) or lowered (-1) by
// a semitone, in an octave 0..6.
int NoteHz(int note, int semitone, int octave);
// Reads a string into events, updating the state as it goes.
std::vector<MusicEvent> ParseMusic(std::string_view text, MusicState& state);

// Plays events on the speaker, timing them in units of 1/54 tick.
void PlayMusicEvents(Console& con, const std::vector<MusicEvent>& events);
// Waits this many units of 1/54 tick.
void WaitMusicUnits(Console& con, int units);

}  // namespace pav
