// SPDX-License-Identifier: MIT
// The pop-up's sounds: on the audio device as the speaker would sound
// them, else on the terminal's bell.
#include <chrono>
#include <limits>
#include <thread>

#include "capture/session.h"
#include "console/console.h"
#include "frontends/audio_device.h"
#include "machine/machine.h"

namespace pav {

namespace {

constexpr int kToneTicks = 2;
constexpr int kToneHz[] = {300, 400};
constexpr uint32_t kSpeakerClock = 1190000;
// The failure beep: the programs' "not found" sound.
constexpr int kFailureSound = 1;

void WaitTicks(int ticks) {
  std::this_thread::sleep_for(std::chrono::duration<double>(ticks * 65536.0 / double(kPitHz)));
}

// Plays the notes on the audio device; false where there is none.
bool PlayNotes(Session& s, const std::vector<SoundNote>& notes) {
  if (!s.soundTried) {
    s.soundTried = true;
    s.sound = OpenAudioDevice(true);
  }
  if (!s.sound) return false;
  Speaker speaker;
  speaker.port61 = 3;
  for (const SoundNote& note : notes) {
    speaker.divisor = uint16_t(kSpeakerClock / uint32_t(note.hz));
    s.sound->Follow(speaker);
    WaitTicks(note.ticks);
  }
  speaker.port61 = 0;
  s.sound->Follow(speaker);
  return true;
}

}  // namespace

// 300 Hz, then 400 Hz, two ticks each.
void SoundSaved(Session& s) {
  std::vector<SoundNote> tones;
  for (int hz : kToneHz) tones.push_back({hz, kToneTicks});
  if (!PlayNotes(s, tones)) WriteTerminal(s, "\a");
}

// Twice on the bell, so that it is not taken for the tones' one.
void SoundFailure(Session& s) {
  const std::vector<SoundNote>& beep = SoundNotes(kFailureSound);
  if (PlayNotes(s, beep)) return;
  WriteTerminal(s, "\a");
  WaitTicks(beep.front().ticks);
  WriteTerminal(s, "\a");
}

double TendSound(Session& s) {
  if (s.sound) return s.sound->Tend();
  return std::numeric_limits<double>::infinity();
}

}  // namespace pav
