// SPDX-License-Identifier: MIT
// The speaker on the computer's audio device (SDL audio only, no window),
// for the window frontend and for any other real-time frontend.
//
// The program thread reports each speaker change as it happens; SDL's
// audio thread renders the square wave a block behind, each change at its
// place in the block (see frontends/audio.h).  The device is open only
// while there is something to play: after a second of silence it is
// closed (SDL's audio thread would go on waking to play silence), and the
// next sound opens it again, its first note played from its start.
//
// Finding a device can take a tenth of a second, and longer where there
// is none; so the program thread never waits for it.  A thread of the
// sound's own (the keeper) starts SDL's audio, opens and closes the device
// when asked, and gives it all up at the end; the program thread only
// notes tones and says whether it wants the device open.  Tones noted
// while the device opens are played once it is open.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "frontends/audio.h"
#include "machine/machine.h"

namespace pav {

class SpeakerSound : public SpeakerOutput {
 public:
  using Clock = std::function<double()>;
  // Starts looking for the default audio device and returns at once; a
  // machine without one plays nothing, and says so in one line on stderr
  // unless quiet.
  static std::unique_ptr<SpeakerSound> Start(bool quiet = false, Clock clock = SteadySeconds);
  // The same, but waits for the answer: null (with the line on stderr
  // unless quiet) when there is no device.
  static std::unique_ptr<SpeakerSound> Open(bool quiet = false, Clock clock = SteadySeconds);
  ~SpeakerSound() override;
  SpeakerSound(const SpeakerSound&) = delete;
  SpeakerSound& operator=(const SpeakerSound&) = delete;

  // Call after every speaker change (Host::SpeakerChanged).
  void Follow(const Speaker& speaker) override;
  // Call from the wait loop: lets the device go once the speaker has been
  // off for a second.  Returns the seconds until it wants to be called
  // again (infinity while it does not want the device).
  double Tend() override;
  // False once the first look found no device.
  bool Plays() override;
  // True once the first look is over.
  bool Decided() override;

  // Waits until the keeper has done what was asked of it; whether the
  // device is open then.
  bool DeviceOpen();

 private:
  SpeakerSound(bool quiet, Clock clock);
  void Keep();
  bool Seek(std::string& error);
  bool OpenDevice(std::string& error);
  void CloseDevice();
  void Want(bool open);
  void Forget();
  bool Absent();

  bool quiet_;
  Clock clock_;
  LiveSpeaker live_;
  // The program thread's side.
  bool wanted_ = false;  // the device is asked for
  double silentSince_ = -1;
  // Between the two threads, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool sought_ = false;   // the first look for a device is over
  bool present_ = false;  // ... and found one
  bool want_ = false, stop_ = false;
  bool busy_ = true;   // the keeper has not yet done what was asked
  bool open_ = false;  // the device is open, as of the keeper's last act
  // The keeper's own.
  uint32_t device_ = 0;  // 0 while closed
  std::thread keeper_;
};

}  // namespace pav
