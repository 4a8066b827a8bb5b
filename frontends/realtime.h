// SPDX-License-Identifier: MIT
// The real-time host: the one loop every real display runs on.
//
// The loop owns what all real displays share: the machine's clock on real
// time (the steady clock since the first call, less the time a display
// held the show, the time past a wait's deadline, the time a child of this
// system took to start and end, and the program's own work between two
// waits: what a headless run does not count either, so that a feed's timed
// tokens meet the program where they meet it headless), the frame slots (at most 60 frames a second; a change
// between two slots is shown at the next), the blink and cursor phases and
// the deadlines they make, the input feed (typed before live input), the
// speaker's sound, and sleeping until the next thing that matters: the
// program's deadline, the next timed feed token, the slot of a change not
// yet shown, the next phase change that would show, the sound device's
// next call, or input.  It never spins.
//
// A display backend does only what is its own: it shows a frame of the
// screen look (frontends/screen_look.h), sleeps until a time or until input
// comes, takes the input that came, and runs a child program.  The
// terminal, the window and the web page are backends, and nothing of the
// loop is copied.  The headless host keeps its virtual clock and shares
// the feed.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "frontends/audio.h"
#include "frontends/feed.h"
#include "frontends/screen_look.h"
#include "machine/machine.h"

namespace pav {

inline constexpr double kNever = std::numeric_limits<double>::infinity();

// What a backend says about the frame it was offered.
struct Presented {
  bool wrote = false;         // the frame went to the display
  bool pending = false;       // the display differs from the frame, which waits for a slot
  bool blinks = false;        // the frame looks different in the other blink phase
  bool cursorBlinks = false;  // ... in the other cursor phase (a cursor the backend draws)
  double heldSeconds = 0;     // the backend held the show this long (the clock stood still)
};

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // Once, before the first frame.
  virtual void Begin(Machine&) {}
  // How this display wants the screen looked at (iCE colours, the pointer).
  virtual LookOptions Look(const Machine& m) { return LookFor(m); }
  // Offers the frame of this moment: the look in its phases.  With
  // mayWrite false (between two frame slots) the backend only says whether
  // the frame would change what it shows.
  virtual Presented Present(const ScreenLook& look, const ScreenPhase& phase, bool mayWrite) = 0;
  // Sleeps for at most seconds (kNever: until input), and less when input
  // comes; the input stays to be taken.
  virtual void Sleep(double seconds) = 0;
  // Takes the input that came and gives it to the machine (keys into the
  // keyboard buffer, the mouse to its driver); true when any of it is
  // input a waiting program looks for.  Throws RunEnded when the input
  // ends the run (a break, the window closed).
  virtual bool TakeInput(Machine& m) = 0;
  // A wait begins to sleep (forInput: the program waits for a key or the
  // mouse) and ends; a display may show which (the web page's play state).
  virtual void WaitBegins(bool /*forInput*/) {}
  virtual void WaitEnds() {}
  // Sync calls this once a frame while a program polls without waiting.
  // A display that runs on the program's own thread (a browser's page)
  // takes its events and shows its frames only when it is given its turn,
  // here; a display beside the program needs nothing.
  virtual void GiveTurn() {}
  // Runs the child program and gives its exit status (-1 when it could not
  // run).  presentNow shows the screen at once, whatever the frame slot
  // says.
  virtual int RunChild(Machine& m, const ChildCommand& command,
                       const std::function<void()>& presentNow) = 0;
  // Sleep wakes when the descriptor is readable, too (a wake source's).
  virtual void WakeOn(int) {}
  // The display has lost what it showed (uncovered, resized, too small to
  // show it) and wants a frame although the machine's screen is as it was.
  virtual bool WantsFrame() const { return false; }
  // A line about the show that the display shows apart from the screen
  // (the terminal's status line, the window's title); "" for none.
  virtual void ShowStatus(const std::string&) {}
  // The show's name, which a window is titled with.
  virtual void ShowName(const std::string&) {}
  // The display's own bell (the terminal's, a window's flash), for a sound
  // that no audio device plays.
  virtual void Bell() {}
};

// A reason to wake up besides input and time (the file watch of live
// reload): a descriptor that is readable when it has news, the moment it
// is due, and what is done at each look.
class WakeSource {
 public:
  virtual ~WakeSource() = default;
  virtual int Fd() const = 0;
  // Seconds on the loop's clock; kNever when nothing is due.
  virtual double DueAt() const = 0;
  // Takes what came and acts on what is due at now: true when the program
  // should start again (the host throws FilesChanged).  status is the line
  // the display shows for the source, which it may change.
  virtual bool Service(double now, std::string& status) = 0;
};

// The loop's clock: seconds on a steady clock (the real one, or a test's).
using SecondsClock = std::function<double()>;

class RealTimeHost : public Host {
 public:
  RealTimeHost(std::unique_ptr<DisplayBackend> backend, std::unique_ptr<FeedPlayer> feed,
               std::unique_ptr<SpeakerOutput> sound = nullptr, SecondsClock clock = SteadySeconds);
  ~RealTimeHost() override;

  void Wait(Machine& m, const WaitRequest& request) override;
  void Sync(Machine& m) override;
  void Stall(Machine&, uint64_t) override {}  // the real clock moved by itself
  int RunChild(Machine& m, const ChildCommand& command) override;
  void SpeakerChanged(Machine& m) override;
  // The loop wakes for the source too, and looks at it whenever it looks
  // for input; the source outlives the host.
  void Watch(WakeSource& source);
  void ShowName(const std::string& name) { backend_->ShowName(name); }

  static constexpr double kFrameSeconds = 1.0 / 60;
  static constexpr double kInputPollSeconds = 0.001;  // how often Sync looks for input
  // A program that has polled without waiting this long is a busy loop
  // whose clock follows the real one.
  static constexpr double kBusySeconds = 0.05;
  // How often a bell owed is looked at while the audio device is sought.
  static constexpr double kBellLookSeconds = 0.01;

 private:
  void Begin(Machine& m);
  double Seconds() const;
  void UpdateClock(Machine& m, const WaitRequest* within = nullptr);
  bool Service(Machine& m, const WaitRequest* within = nullptr);
  void Present(Machine& m, bool force);
  void SettleCredit(Machine& m, bool end);
  void SleepToFrameSlot(Machine& m);
  double SleepFor(const Machine& m, const WaitRequest& request) const;
  void RingOwedBell();

  std::unique_ptr<DisplayBackend> backend_;
  std::unique_ptr<FeedPlayer> feed_;
  std::unique_ptr<SpeakerOutput> sound_;
  BellStandIn bell_;
  bool bellOwed_ = false;  // due while it was not yet known whether the sound plays
  SecondsClock clock_;
  bool started_ = false;
  uint64_t baseCycles_ = 0;
  double base_ = 0, held_ = 0;
  double waitEndedAt_ = 0;  // on the clock_, when the program last came back from a wait
  double nextFrameAt_ = 0, nextInputPoll_ = 0, nextSyncLook_ = 0;
  uint64_t creditGiven_ = 0;  // the pacing credit as this host left it
  bool dirty_ = false;  // a change waits for its frame slot
  bool blinking_ = false, cursorBlinking_ = false;
  // What the last frame offered was made from, and its phases: a look is
  // made only when something in them changed (or the display asks).
  DisplayStamp stamp_;
  ScreenPhase phase_;
  WakeSource* wake_ = nullptr;
  std::string status_;  // the wake source's line, as the display shows it
};

}  // namespace pav
