// SPDX-License-Identifier: MIT
// The SDL audio device behind SpeakerSound, and its keeper thread.
#include "frontends/window/sound.h"
#include "frontends/window/quiet.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <limits>
#include <span>

namespace pav {

namespace {

constexpr int kBlockSamples = 512;  // about 12 ms at 44.1 kHz
constexpr double kCloseAfterSeconds = 1.0;
constexpr double kNoCall = std::numeric_limits<double>::infinity();

// Audio libraries print their own complaints about missing devices on
// stderr; while a device is sought they go nowhere, so that a machine
// without sound says so in one line (and a terminal's screen keeps clear).
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

void Callback(void* user, Uint8* stream, int len) {
  auto* live = static_cast<LiveSpeaker*>(user);
  FillBlock(*live, SteadySeconds(), std::span<int16_t>(reinterpret_cast<int16_t*>(stream), size_t(len) / 2));
}

}  // namespace

SpeakerSound::SpeakerSound(bool quiet, Clock clock) : quiet_(quiet), clock_(std::move(clock)) {}

std::unique_ptr<SpeakerSound> SpeakerSound::Start(bool quiet, Clock clock) {
  // Alone (under a terminal frontend), SDL must leave the signals alone.
  if (SDL_WasInit(0) == 0) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::unique_ptr<SpeakerSound> sound(new SpeakerSound(quiet, std::move(clock)));
  sound->keeper_ = std::thread([s = sound.get()] { s->Keep(); });
  return sound;
}

std::unique_ptr<SpeakerSound> SpeakerSound::Open(bool quiet, Clock clock) {
  std::unique_ptr<SpeakerSound> sound = Start(quiet, std::move(clock));
  std::unique_lock<std::mutex> lock(sound->mutex_);
  sound->changed_.wait(lock, [&] { return sound->sought_; });
  bool present = sound->present_;
  lock.unlock();
  if (!present) sound.reset();
  return sound;
}

SpeakerSound::~SpeakerSound() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (keeper_.joinable()) keeper_.join();
}

// The keeper: looks for a device once, then opens and closes it as the
// program thread asks, until the sound ends.
void SpeakerSound::Keep() {
  std::string error;
  bool present = Seek(error);
  if (!present) {
    if (!quiet_) std::cerr << "no audio device (" << error << "): the speaker is silent\n";
    Forget();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  sought_ = true;
  present_ = present;
  for (;;) {
    // busy_: a request not yet acted on (the first look counts as one).
    if (busy_) {
      bool open = want_;
      lock.unlock();
      std::string ignored;  // a device that went away: the show goes on silently
      if (present && open) OpenDevice(ignored);
      if (!open) CloseDevice();
      lock.lock();
      open_ = device_ != 0;
      busy_ = want_ != open;  // asked again meanwhile
      changed_.notify_all();
      continue;
    }
    if (stop_) break;
    changed_.wait(lock, [&] { return stop_ || busy_; });
  }
  lock.unlock();
  CloseDevice();
  if (present) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_TLSCleanup();  // what SDL kept for this thread (its error message)
}

// Starts SDL's audio and tries the device, so that a machine without one
// is known; the device is left open (the keeper closes it unless a sound
// waits by then).
bool SpeakerSound::Seek(std::string& error) {
  window::QuietenSystemLibraries();
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
  }
  if (OpenDevice(error)) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

bool SpeakerSound::OpenDevice(std::string& error) {
  if (device_ != 0) return true;
  QuietStderr quiet;
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBlockSamples;
  want.callback = Callback;
  want.userdata = &live_;
  uint32_t device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    error = SDL_GetError();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(live_.mutex);
    live_.voice.rate = have.freq;
    live_.blockStart = -1;
  }
  SDL_PauseAudioDevice(device, 0);
  device_ = device;
  return true;
}

void SpeakerSound::CloseDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

// Nothing will be played: the tones noted so far go.
void SpeakerSound::Forget() {
  std::lock_guard<std::mutex> lock(live_.mutex);
  live_.pending.clear();
}

void SpeakerSound::Want(bool open) {
  if (wanted_ == open) return;
  wanted_ = open;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    want_ = open;
    busy_ = true;
  }
  changed_.notify_all();
}

bool SpeakerSound::Plays() { return !Absent(); }

bool SpeakerSound::Decided() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sought_;
}

bool SpeakerSound::DeviceOpen() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return sought_ && !busy_; });
  return open_;
}

bool SpeakerSound::Absent() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sought_ && !present_;
}

void SpeakerSound::Follow(const Speaker& speaker) {
  silentSince_ = -1;
  ToneState tone = ToneOf(speaker);
  if (Absent()) return;  // no device: nothing to keep
  if (!wanted_ && !tone.on) {
    // Nothing plays and nothing will be heard: no change to keep.
    std::lock_guard<std::mutex> lock(live_.mutex);
    live_.pending.clear();
    live_.latest = tone;
    return;
  }
  NoteTone(live_, clock_(), tone);
  Want(true);
}

double SpeakerSound::Tend() {
  if (wanted_ && Absent()) wanted_ = false;
  if (!wanted_) return kNoCall;
  bool sounding = false;
  {
    std::lock_guard<std::mutex> lock(live_.mutex);
    sounding = live_.latest.on;
  }
  if (sounding) {
    silentSince_ = -1;
    return kCloseAfterSeconds;
  }
  double now = clock_();
  if (silentSince_ < 0) silentSince_ = now;
  if (now - silentSince_ < kCloseAfterSeconds) return silentSince_ + kCloseAfterSeconds - now;
  Want(false);
  return kNoCall;
}

}  // namespace pav
