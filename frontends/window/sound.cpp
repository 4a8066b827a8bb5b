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
constexpr double kPauseAfterSeconds = 1.0;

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

std::unique_ptr<SpeakerSound> SpeakerSound::Open() {
  // Alone (under a terminal frontend), SDL must leave the signals alone.
  if (SDL_WasInit(0) == 0) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::unique_ptr<SpeakerSound> sound(new SpeakerSound());
  std::string error;
  if (!sound->OpenDevice(error)) {
    std::cerr << "no audio device (" << error << "): the speaker is silent\n";
    return nullptr;
  }
  return sound;
}

bool SpeakerSound::OpenDevice(std::string& error) {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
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
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  live_.voice.rate = have.freq;
  return true;
}

SpeakerSound::~SpeakerSound() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerSound::Follow(const Speaker& speaker) {
  NoteTone(live_, SteadySeconds(), ToneOf(speaker));
  if (paused_ && SpeakerSounding(speaker)) {
    SDL_PauseAudioDevice(device_, 0);
    paused_ = false;
  }
  silentSince_ = -1;
}

double SpeakerSound::Tend() {
  if (paused_) return std::numeric_limits<double>::infinity();
  double now = SteadySeconds();
  if (!LiveSpeakerIdle(live_)) {
    silentSince_ = -1;
    return kPauseAfterSeconds;
  }
  if (silentSince_ < 0) silentSince_ = now;
  if (now - silentSince_ < kPauseAfterSeconds) return silentSince_ + kPauseAfterSeconds - now;
  SDL_PauseAudioDevice(device_, 1);
  paused_ = true;
  return std::numeric_limits<double>::infinity();
}

}  // namespace pav
