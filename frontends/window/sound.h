// The speaker on the computer's audio device (SDL audio only, no window),
// for the window frontend and for any other real-time frontend.
//
// The program thread reports each speaker change as it happens; SDL's
// audio thread renders the square wave a block behind, each change at its
// place in the block (see frontends/audio.h).  The device is open only
// while there is something to play: after a second of silence it is
// closed (SDL's audio thread would go on waking to play silence), and the
// next sound opens it again, its first note played from its start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frontends/audio.h"
#include "machine/machine.h"

namespace pav {

class SpeakerSound : public SpeakerOutput {
 public:
  // Opens the default audio device; null, with one line on stderr saying
  // the show runs silently (unless quiet), when none can be opened.
  static std::unique_ptr<SpeakerSound> Open(bool quiet = false);
  ~SpeakerSound() override;
  SpeakerSound(const SpeakerSound&) = delete;
  SpeakerSound& operator=(const SpeakerSound&) = delete;

  // Call after every speaker change (Host::SpeakerChanged).
  void Follow(const Speaker& speaker) override;
  // Call from the wait loop: closes the device once it has been silent for
  // a second.  Returns the seconds until it wants to be called again
  // (infinity when the device is closed).
  double Tend() override;

 private:
  SpeakerSound() = default;
  bool OpenDevice(std::string& error);
  void CloseDevice();
  uint32_t device_ = 0;  // 0 while closed
  double silentSince_ = -1;
  LiveSpeaker live_;
};

// Seconds on the steady clock, the time base of the sound's changes.
double SteadySeconds();

}  // namespace pav
