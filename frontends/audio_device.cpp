// SPDX-License-Identifier: MIT
// The audio device's speaker, loaded at its first sound.
#include "frontends/audio_device.h"

#include <iostream>
#include <limits>
#include <string>

#ifdef PAV_HAVE_WINDOW
#include "frontends/window/module.h"
#endif

namespace pav {

namespace {

class SoundOnFirstUse : public SpeakerOutput {
 public:
  explicit SoundOnFirstUse(bool quiet) : quiet_(quiet) {}

  void Follow(const Speaker& speaker) override {
    if (!tried_ && ToneOf(speaker).on) {
      tried_ = true;
      sound_ = Start();
    }
    if (sound_) sound_->Follow(speaker);
  }
  double Tend() override { return sound_ ? sound_->Tend() : std::numeric_limits<double>::infinity(); }
  // Before the first sound nothing is known; it is asked for at a sound,
  // and the sound goes first.
  bool Plays() override { return tried_ && sound_ && sound_->Plays(); }
  bool Decided() override { return !tried_ || !sound_ || sound_->Decided(); }

 private:
  std::unique_ptr<SpeakerOutput> Start() {
#ifdef PAV_HAVE_WINDOW
    std::string error;
    if (const WindowModule* module = LoadWindowModule(error)) return module->startSound(quiet_);
    if (!quiet_) std::cerr << "no audio device (" << error << "): the speaker is silent\n";
#endif
    return nullptr;
  }

  bool quiet_;
  bool tried_ = false;
  std::unique_ptr<SpeakerOutput> sound_;
};

}  // namespace

std::unique_ptr<SpeakerOutput> AudioDeviceOnFirstSound(bool quiet) {
  return std::make_unique<SoundOnFirstUse>(quiet);
}

std::unique_ptr<SpeakerOutput> OpenAudioDevice(bool quiet) {
#ifdef PAV_HAVE_WINDOW
  std::string error;
  if (const WindowModule* module = LoadWindowModule(error)) return module->openSound(quiet);
  if (!quiet) std::cerr << "no audio device (" << error << "): the speaker is silent\n";
#else
  (void)quiet;
#endif
  return nullptr;
}

}  // namespace pav
