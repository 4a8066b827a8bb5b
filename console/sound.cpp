// SPDX-License-Identifier: MIT
// The built-in sounds on the PC speaker: timer channel 2 gives the tone,
// port 61h switches the speaker.
#include "console/console.h"

namespace pav {

const std::vector<SoundNote>& SoundNotes(int n) {
  static const std::vector<SoundNote> kSounds[10] = {
      {{100, 5}},
      {{200, 5}},
      {{400, 5}},
      {{800, 5}},
      {{1600, 5}},
      {{659, 1}, {523, 1}, {659, 1}, {523, 1}},
      {{300, 1}, {350, 1}, {400, 1}, {450, 1}, {500, 1}, {550, 1}, {600, 1}, {650, 1}, {700, 1}, {750, 1}},
      {{1000, 1}, {1100, 1}, {1200, 1}, {1300, 1}, {1400, 1}, {1500, 1}, {1600, 1}, {1700, 1}},
      {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}},
      {{220, 1}, {330, 1}, {440, 1}, {660, 1}, {880, 1}, {1319, 1}, {1760, 1}},
  };
  return kSounds[n - 1];
}

void SpeakerTone(Console& con, uint16_t divisor) {
  Machine& m = *con.m;
  HostSync(m);
  OutPort(m, 0x43, 0xB6);
  OutPort(m, 0x42, divisor & 0xFF);
  OutPort(m, 0x42, divisor >> 8);
  OutPort(m, 0x61, InPort(m, 0x61) | 3);
}

void SpeakerOff(Console& con) {
  Machine& m = *con.m;
  HostSync(m);
  OutPort(m, 0x61, InPort(m, 0x61) & 0xFC);
}

void PlaySound(Console& con, int n) {
  WaitTicks(con, 1);
  if (n < 1 || n > 10) return;
  for (const SoundNote& note : SoundNotes(n)) {
    SpeakerTone(con, uint16_t(1190000 / note.hz));
    WaitTicks(con, note.ticks);
  }
  SpeakerOff(con);
}

void Beep(Console& con) {
  // The bell: 800 Hz for about a quarter of a second.
  SpeakerTone(con, uint16_t(1190000 / 800));
  WaitTicks(con, 4);
  SpeakerOff(con);
}

}  // namespace pav
