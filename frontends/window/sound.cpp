// The SDL audio device behind SpeakerSound.
#include "frontends/window/sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <limits>
#include <span>

namespace pav {

namespace {

constexpr int kBlockSamples = 512;  // about 12 ms at 44.1 kHz
constexpr double kCloseAfterSeconds = 1.0;

// Audio libraries print their own complaints about missing devices on
// stderr; while a device is sought they go nowhere, so that a machine
// without sound says so in one line.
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

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<SpeakerSound> SpeakerSound::Open(bool quiet) {
  // Alone (under a terminal frontend), SDL must leave the signals alone.
  if (SDL_WasInit(0) == 0) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::string error;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) error = SDL_GetError();
  }
  if (!error.empty()) {
    if (!quiet) std::cerr << "no audio device (" << error << "): the speaker is silent\n";
    return nullptr;
  }
  // The device is tried once now, so that a machine without one says so
  // at the start; it is then closed until there is something to play.
  std::unique_ptr<SpeakerSound> sound(new SpeakerSound());
  if (!sound->OpenDevice(error)) {
    if (!quiet) std::cerr << "no audio device (" << error << "): the speaker is silent\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  sound->CloseDevice();
  return sound;
}

bool SpeakerSound::OpenDevice(std::string& error) {
  QuietStderr quiet;
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBlockSamples;
  want.callback = Callback;
  want.userdata = &live_;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(live_.mutex);
    live_.voice.rate = have.freq;
    live_.blockStart = -1;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerSound::CloseDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

SpeakerSound::~SpeakerSound() {
  CloseDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerSound::Follow(const Speaker& speaker) {
  silentSince_ = -1;
  if (device_ == 0 && !SpeakerSounding(speaker)) {
    // Nothing plays and nothing will be heard: no change to keep.
    std::lock_guard<std::mutex> lock(live_.mutex);
    live_.pending.clear();
    live_.latest = ToneOf(speaker);
    return;
  }
  NoteTone(live_, SteadySeconds(), ToneOf(speaker));
  if (device_ == 0) {
    std::string ignored;  // a device that went away: the show goes on silently
    OpenDevice(ignored);
  }
}

double SpeakerSound::Tend() {
  if (device_ == 0) return std::numeric_limits<double>::infinity();
  double now = SteadySeconds();
  if (!LiveSpeakerIdle(live_)) {
    silentSince_ = -1;
    return kCloseAfterSeconds;
  }
  if (silentSince_ < 0) silentSince_ = now;
  if (now - silentSince_ < kCloseAfterSeconds) return silentSince_ + kCloseAfterSeconds - now;
  CloseDevice();
  return std::numeric_limits<double>::infinity();
}

}  // namespace pav
