// The terminal host's record: what it keeps between the program's calls.
// terminal.cpp holds taking and giving back the terminal and running child
// programs; waiting.cpp the clock, the waits, input and presenting.
//
// Time is real: the machine's clock is its time of day at the start plus
// the steady time since, less the time the show was held because the
// terminal was too small.
#pragma once

#include <curses.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <string>

#include "frontends/feed.h"
#include "frontends/launch.h"
#include "frontends/terminal/encoder.h"
#include "frontends/terminal/keymap.h"
#include "machine/machine.h"

namespace pav {

class TerminalHost : public Host {
 public:
  using Clock = std::chrono::steady_clock;

  TerminalHost(const CommonOptions& o, std::unique_ptr<FeedPlayer> feed)
      : options_(o), feed_(std::move(feed)) {
    if (!feed_) feed_ = std::make_unique<FeedPlayer>(std::vector<FeedToken>{});
  }
  ~TerminalHost() override { GiveBack(); }

  bool Start(std::string& error);
  void Wait(Machine& m, const WaitRequest& request) override;
  void Sync(Machine& m) override;
  void Stall(Machine&, uint64_t) override {}  // the real clock moved by itself
  int RunChild(Machine& m, const std::string& commandLine) override;

 private:
  void Begin(Machine& m);
  double Seconds() const;
  void UpdateClock(Machine& m);
  void Service(Machine& m, bool& gotInput);
  void TakeInput(Machine& m, bool& gotInput);
  void Apply(Machine& m, const InputEvent& e, bool& gotInput);
  void ApplyMouse(Machine& m, const MouseReport& r);
  void CheckSignals();
  void Present(Machine& m, bool force);
  void WaitForRoom(Machine& m);
  double SleepFor(Machine& m, const WaitRequest& request) const;
  void SleepOnTerminal(double seconds) const;
  void Measure();
  void Write(const std::string& bytes);
  std::string UndoBytes() const;
  void EnterModes();
  void GiveBack();
  void LeaveText();

  CommonOptions options_;
  std::unique_ptr<FeedPlayer> feed_;
  SCREEN* screen_ = nullptr;
  int in_ = STDIN_FILENO, out_ = STDOUT_FILENO;
  termios saved_{};
  EncodeConfig config_;
  TermShown shown_;
  TermGeometry geometry_;
  Machine* machine_ = nullptr;
  bool started_ = false;
  uint64_t baseCycles_ = 0;
  Clock::time_point base_;
  Clock::duration held_{};  // time the show waited for a larger terminal
  double nextFrameAt_ = 0, nextInputPoll_ = 0, nextSyncLook_ = 0;
  bool dirty_ = false;       // a change waits for its frame slot
  bool blinking_ = false;    // the last frame had blinking cells
  bool pointerSeen_ = false; // the pointer is drawn once the mouse is used
  uint16_t buttons_ = 0;       // held on the terminal
  uint16_t burstPresses_ = 0;  // went down in the burst being applied
  int pendingStop_ = 0;
  bool leaveText_ = true;  // not when a program on this frontend is the parent
};

}  // namespace pav
