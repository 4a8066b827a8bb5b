// SPDX-License-Identifier: MIT
// The speaker as sound: a square wave at the timer's frequency while the
// speaker is switched on, made without any audio library.
//
// A tone is the speaker's state reduced to what is heard (on or off, and
// the frequency 1193182 / divisor).  A voice is the running oscillator: its
// phase stays continuous across frequency changes and its level ramps over
// a couple of milliseconds when the speaker is switched, so changes never
// click; the wave is band-limited (polyBLEP) so that high notes do not
// alias.  Tone changes are placed on a voice's sample clock: a block of
// samples is rendered with the changes that fall inside it applied at
// their sample.  LiveSpeaker adds the mapping from wall-clock time that a
// real-time audio output needs (the program thread notes changes as they
// happen, the audio thread renders the latest stretch of time).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <span>

#include "machine/machine.h"

namespace pav {

inline constexpr int kAudioRate = 44100;

struct ToneState {
  bool on = false;
  double hz = 0;
  friend bool operator==(const ToneState&, const ToneState&) = default;
};

// What the speaker sounds like now: on while both low bits of port 61h are
// set, at 1193182 / divisor Hz (a divisor of 0 counts 65536).
ToneState ToneOf(const Speaker& s);

struct SquareVoice {
  int rate = kAudioRate;
  ToneState tone;
  double hz = 0;     // what the oscillator runs at (kept through a release)
  double phase = 0;  // 0..1, the wave is high in the first half
  float level = 0;   // envelope, 0..1
};

// The voice's peak sample value.
inline constexpr int16_t kVoicePeak = 8000;

void SetVoiceTone(SquareVoice& v, ToneState tone);
// Renders samples with the voice's current tone.
void RenderVoice(SquareVoice& v, std::span<int16_t> out);

// A tone change at a sample of the voice's clock.
struct ToneAt {
  int64_t sample = 0;
  ToneState tone;
};

// Renders out.size() samples starting at sample `first`, applying the
// changes of `changes` (in order) that fall before the block's end; those
// are removed, a change already past is applied at the block's start.
void RenderWithChanges(SquareVoice& v, int64_t first, std::span<int16_t> out,
                       std::deque<ToneAt>& changes);

// True when the voice makes no sound and will not without a change.
bool VoiceSilent(const SquareVoice& v);

// A voice driven in real time: NoteTone is called on the program's thread
// at each change, FillBlock on the audio thread for each block it needs.
struct LiveSpeaker {
  std::mutex mutex;
  SquareVoice voice;
  struct Change {
    double at;  // seconds on the caller's steady clock
    ToneState tone;
  };
  std::deque<Change> pending;
  ToneState latest;      // the last tone noted
  double blockStart = -1;  // the time the next block begins at; <0 unset
};

void NoteTone(LiveSpeaker& s, double now, ToneState tone);
// Renders the most recent out.size() samples' worth of time up to `now`
// (so each change lands one block after it happened, at its place within
// the block).  While a tone plays the block clock follows `now` slowly, so
// that notes keep their lengths; in silence it goes straight to `now`.  A
// fresh clock (a device just opened) starts at the first change waiting,
// so the opening's delay does not shorten the first note.
void FillBlock(LiveSpeaker& s, double now, std::span<int16_t> out);
// True when nothing is sounding and nothing waits to be played.
bool LiveSpeakerIdle(LiveSpeaker& s);

// Seconds on the steady clock: the time base of the real-time loop and of
// the sound's changes.
double SteadySeconds();

// The speaker on a real-time audio output, as the real-time host drives it.
class SpeakerOutput {
 public:
  virtual ~SpeakerOutput() = default;
  // After every speaker change.
  virtual void Follow(const Speaker& speaker) = 0;
  // From the wait loop: the seconds until it wants to be called again
  // (infinity when it needs nothing).
  virtual double Tend() = 0;
  // False once it is known that nothing is heard (no audio device).
  virtual bool Plays() { return true; }
  // Whether Plays() is known yet (the device may still be looked for).
  virtual bool Decided() { return true; }
};

// Where nothing plays the speaker, the display's bell stands in for it, so
// that a beep for a failure is heard on any machine: once for a sound that
// begins after a pause, so that one beep (or the two of a failed search)
// rings once and a tune does not ring at each of its notes.
struct BellStandIn {
  bool sounding = false;
  bool sounded = false;      // the speaker has sounded before
  uint64_t quietSince = 0;   // machine cycles: when it last went quiet
};
inline constexpr double kBellPauseSeconds = 0.5;

// After a speaker change at the machine's time: true when the bell is due.
bool BellDue(BellStandIn& bell, const Speaker& speaker, uint64_t cycles);

}  // namespace pav
