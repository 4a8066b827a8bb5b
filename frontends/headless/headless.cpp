// SPDX-License-Identifier: MIT
// The headless host: the clock is virtual and jumps straight to the next
// moment something happens (a deadline or a timed feed token); an
// untimed token is acted on when the program waits for input.
#include "frontends/headless/headless.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "frontends/child.h"
#include "frontends/displays.h"
#include "frontends/stop_signals.h"

namespace pav {

namespace {

// Sleeps on the real clock (--clock=real); a stop signal cuts it short.
// The seconds slept.
double SleepOnRealClock(double seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point from = Clock::now();
  const Clock::time_point until =
      from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  Clock::time_point now = from;
  for (; now < until && !PendingStopSignal(); now = Clock::now()) {
    double left = std::chrono::duration<double>(until - now).count();
    double whole = std::floor(left);
    timespec ts{time_t(whole), long((left - whole) * 1e9)};
    pollfd stop{StopSignalFd(), POLLIN, 0};
    ppoll(&stop, stop.fd >= 0 ? 1 : 0, &ts, nullptr);
  }
  return std::min(seconds, std::chrono::duration<double>(now - from).count());
}

}  // namespace

HeadlessHost::HeadlessHost(std::unique_ptr<FeedPlayer> feed, long maxTicks, bool realClock)
    : feed_(std::move(feed)), maxTicks_(maxTicks), realClock_(realClock) {
  if (!feed_) feed_ = std::make_unique<FeedPlayer>(std::vector<FeedToken>{});
}

void HeadlessHost::End(Machine& m, int status, const std::string& why) {
  char at[64];
  std::snprintf(at, sizeof at, "ended at tick %.1f: ", TicksSinceStart(m));
  ending_ = at + why;
  endingStatus_ = status;
  throw RunEnded{status};
}

void HeadlessHost::AdvanceTo(Machine& m, uint64_t cycles) {
  uint64_t limit = m.startCycles + uint64_t(maxTicks_ < 0 ? 0 : maxTicks_) * kCyclesPerTick;
  if (cycles > limit) {
    if (m.cycles < limit) m.cycles = limit;
    End(m, 4, "the virtual time limit of " + std::to_string(maxTicks_) + " ticks (--max-ticks) was reached");
  }
  if (cycles <= m.cycles) return;
  if (realClock_) {
    double slept = SleepOnRealClock(double(cycles - m.cycles) / double(kPitHz));
    // Cut short: the run ends at the time it reached.
    if (PendingStopSignal()) m.cycles = std::min(cycles, m.cycles + uint64_t(slept * double(kPitHz)));
    EndRunOnStopSignal();
  }
  m.cycles = cycles;
}

void HeadlessHost::Wait(Machine& m, const WaitRequest& request) {
  EndRunOnStopSignal();
  syncsWithoutWait_ = 0;
  feed_->ActOnDue(m);
  if (request.forInput && KeyWaiting(m)) return;  // the program has input to read
  if (request.forInput && feed_->ActOnUntimed(m)) return;
  std::optional<uint64_t> next = feed_->NextTimedAt(m);
  if (next && (!request.hasDeadline || *next < request.deadline)) {
    AdvanceTo(m, *next);
    feed_->ActOnDue(m);
    return;
  }
  if (request.hasDeadline) {
    AdvanceTo(m, request.deadline);
    feed_->ActOnDue(m);
    return;
  }
  if (request.forInput && !KeyWaiting(m)) {  // nothing more will come
    End(m, 3, "the input feed ran out while the program waited for input");
  }
}

// A program that polls without ever waiting (a loop of jumps with no wait
// in it) would stop the virtual clock; after many polls in a row each one
// costs a tick, so the time limit still ends it.  A poll after new work (a
// long script read line by line) is no such poll.
void HeadlessHost::Sync(Machine& m) {
  EndRunOnStopSignal();
  if (m.work != seenWork_) {
    seenWork_ = m.work;
  } else if (++syncsWithoutWait_ > kSpinPolls) {
    AdvanceTo(m, m.cycles + kCyclesPerTick);
  }
  feed_->ActOnDue(m);
}

void HeadlessHost::Stall(Machine& m, uint64_t cycles) {
  EndRunOnStopSignal();
  syncsWithoutWait_ = 0;
  AdvanceTo(m, m.cycles + cycles);
  feed_->ActOnDue(m);
}

// The child runs headless on as this run's clock stands.
int HeadlessHost::RunChild(Machine& m, const ChildCommand& command) {
  return RunChildCommand(m, command, std::string(kHeadlessDisplay),
                         HeadlessClockFor(m, realClock_, maxTicks_));
}

bool ParseClock(const std::string& text, double& seconds) {
  int h = 0, mi = 0, s = 0, hh = 0;
  char tail = 0;
  int n = std::sscanf(text.c_str(), "%2d:%2d:%2d.%2d%c", &h, &mi, &s, &hh, &tail);
  if (n == 3) {
    n = std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &mi, &s, &tail);
    if (n != 3) return false;
  } else if (n != 4) {
    return false;
  }
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || hh < 0 || hh > 99) return false;
  seconds = h * 3600.0 + mi * 60.0 + s + hh / 100.0;
  return true;
}

}  // namespace pav
