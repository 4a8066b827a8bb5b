// The headless frontend: a virtual clock that jumps to the next moment
// something happens, the scripted input feed, and the time limit.  Nothing
// is shown; snapshots and dumps are the way to look at the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontends/feed.h"
#include "machine/machine.h"

namespace pav {

struct HeadlessConfig {
  std::string feed;            // the feed text
  std::string clock = "08:00:00";  // or "real"
  long maxTicks = 65536;
  AdapterKind adapter = AdapterKind::Vga;
  bool mouse = true;
  uint64_t paceCallCycles = 0, paceCellCycles = 0;  // tests run unpaced
};

class HeadlessHost : public Host {
 public:
  HeadlessHost(std::unique_ptr<FeedPlayer> feed, long maxTicks, bool realClock);
  void Wait(Machine& m, const WaitRequest& request) override;
  void Sync(Machine& m) override;
  void Stall(Machine& m, uint64_t cycles) override;
  int RunChild(Machine& m, const std::string& commandLine) override;

 private:
  void AdvanceTo(Machine& m, uint64_t cycles);
  static constexpr long kSpinPolls = 100000;
  std::unique_ptr<FeedPlayer> feed_;
  long syncsWithoutWait_ = 0;
  long maxTicks_;
  bool realClock_;
};

// For tests: runs a program body headless and keeps the machine to look at.
struct HeadlessRun {
  std::unique_ptr<Machine> machine;
  int status = 0;
};
HeadlessRun RunHeadless(const HeadlessConfig& config,
                        const std::function<int(Machine&)>& body);

// Parses HH:MM:SS[.hh] into seconds since midnight; false when malformed.
bool ParseClock(const std::string& text, double& seconds);

}  // namespace pav
