// SPDX-License-Identifier: MIT
// The headless frontend: a virtual clock that jumps to the next moment
// something happens, the scripted input feed, and the time limit.  Nothing
// is shown; snapshots and dumps are the way to look at the screen.  A stop
// signal (frontends/stop_signals.h) ends the run at the next wait or poll,
// also in the middle of a sleep on the real clock.
#pragma once

#include <memory>
#include <string>

#include "frontends/builder.h"  // RunHeadless, which most users of this header want
#include "frontends/feed.h"
#include "machine/machine.h"

namespace pav {

class HeadlessHost : public Host {
 public:
  HeadlessHost(std::unique_ptr<FeedPlayer> feed, long maxTicks, bool realClock);
  void Wait(Machine& m, const WaitRequest& request) override;
  void Sync(Machine& m) override;
  void Stall(Machine& m, uint64_t cycles) override;
  int RunChild(Machine& m, const ChildCommand& command) override;
  // Why this host ended the run (status 3 or 4) and when, in one line;
  // "" when it did not.
  const std::string& Ending() const { return ending_; }
  int EndingStatus() const { return endingStatus_; }

 private:
  void AdvanceTo(Machine& m, uint64_t cycles);
  static constexpr long kSpinPolls = 100000;
  std::unique_ptr<FeedPlayer> feed_;
  [[noreturn]] void End(Machine& m, int status, const std::string& why);
  long syncsWithoutWait_ = 0;
  std::string ending_;
  int endingStatus_ = 0;
  uint64_t seenWork_ = 0;
  long maxTicks_;
  bool realClock_;
};

// Parses HH:MM:SS[.hh] into seconds since midnight; false when malformed.
bool ParseClock(const std::string& text, double& seconds);

}  // namespace pav
