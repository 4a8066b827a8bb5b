// SPDX-License-Identifier: MIT
// The square-wave voice and the real-time block clock of the speaker.
#include "frontends/audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pav {

namespace {

constexpr double kRampSeconds = 0.002;
// Tones this close to the Nyquist limit (or above it) are not played: the
// speaker's cone could not follow them either.
constexpr double kHighestFraction = 0.45;
// How fast the block clock follows the caller's clock while a tone plays
// (per block); in silence it simply goes to where it should be.
constexpr double kClockSlew = 0.01;
// The most the block clock may lag: changes older than this are late.
constexpr double kMostLag = 0.25;

bool Audible(const SquareVoice& v) {
  return v.tone.on && v.tone.hz > 0 && v.tone.hz < v.rate * kHighestFraction;
}

// The correction that rounds off a step of the wave (polyBLEP).
double Blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

ToneState ToneOf(const Speaker& s) {
  ToneState t;
  t.on = SpeakerSounding(s);
  t.hz = double(kPitHz) / double(s.divisor == 0 ? 65536 : s.divisor);
  return t;
}

void SetVoiceTone(SquareVoice& v, ToneState tone) {
  v.tone = tone;
  if (Audible(v)) v.hz = tone.hz;
}

bool VoiceSilent(const SquareVoice& v) { return v.level <= 0 && !Audible(v); }

void RenderVoice(SquareVoice& v, std::span<int16_t> out) {
  float target = Audible(v) ? 1.0f : 0.0f;
  float step = float(1.0 / (v.rate * kRampSeconds));
  double dt = v.hz / v.rate;
  if (dt <= 0 || dt >= kHighestFraction) dt = 0;
  for (int16_t& sample : out) {
    if (v.level <= 0 && target <= 0) {
      sample = 0;
      v.phase = 0;  // the next note starts at the start of its wave
      continue;
    }
    v.level = target > v.level ? std::min(target, v.level + step) : std::max(target, v.level - step);
    double t = v.phase;
    double wave = t < 0.5 ? 1.0 : -1.0;
    if (dt > 0) wave += Blep(t, dt) - Blep(std::fmod(t + 0.5, 1.0), dt);
    sample = int16_t(std::lround(wave * v.level * kVoicePeak));
    v.phase += dt;
    if (v.phase >= 1) v.phase -= 1;
  }
}

void RenderWithChanges(SquareVoice& v, int64_t first, std::span<int16_t> out,
                       std::deque<ToneAt>& changes) {
  int64_t n = int64_t(out.size());
  int64_t done = 0;
  while (!changes.empty() && changes.front().sample < first + n) {
    int64_t at = std::clamp<int64_t>(changes.front().sample - first, done, n);
    RenderVoice(v, out.subspan(size_t(done), size_t(at - done)));
    SetVoiceTone(v, changes.front().tone);
    changes.pop_front();
    done = at;
  }
  RenderVoice(v, out.subspan(size_t(done)));
}

void NoteTone(LiveSpeaker& s, double now, ToneState tone) {
  std::lock_guard<std::mutex> lock(s.mutex);
  if (tone == s.latest) return;
  s.latest = tone;
  s.pending.push_back({now, tone});
}

void FillBlock(LiveSpeaker& s, double now, std::span<int16_t> out) {
  std::lock_guard<std::mutex> lock(s.mutex);
  int rate = s.voice.rate;
  double length = double(out.size()) / rate;
  double target = now - length;
  bool quiet = VoiceSilent(s.voice) && (s.pending.empty() || s.pending.front().at >= target);
  if (s.blockStart < 0 && !s.pending.empty()) {
    // A device that has just started plays what was noted while it started,
    // from its first change on.
    s.blockStart = std::clamp(s.pending.front().at, target - kMostLag, target);
  } else if (s.blockStart < 0 || quiet || std::fabs(s.blockStart - target) > kMostLag) {
    s.blockStart = target;
  } else {
    s.blockStart += (target - s.blockStart) * kClockSlew;
  }
  double end = s.blockStart + length;
  std::deque<ToneAt> changes;
  int64_t last = int64_t(out.size()) - 1;
  while (!s.pending.empty() && s.pending.front().at < end) {
    const LiveSpeaker::Change& c = s.pending.front();
    // A change less than half a sample before the block's end rounds to
    // the end; it is this block's, or it would be lost with the block.
    changes.push_back({std::min<int64_t>(std::llround((c.at - s.blockStart) * rate), last), c.tone});
    s.pending.pop_front();
  }
  RenderWithChanges(s.voice, 0, out, changes);
  s.blockStart = end;
}

bool LiveSpeakerIdle(LiveSpeaker& s) {
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.pending.empty() && !s.latest.on && VoiceSilent(s.voice);
}

bool BellDue(BellStandIn& bell, const Speaker& speaker, uint64_t cycles) {
  bool sounding = ToneOf(speaker).on;
  bool began = sounding && !bell.sounding;
  if (!sounding && bell.sounding) bell.quietSince = cycles;
  bool paused = !bell.sounded || cycles - bell.quietSince >= uint64_t(kBellPauseSeconds * double(kPitHz));
  bell.sounding = sounding;
  if (began) bell.sounded = true;
  return began && paused;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace pav
