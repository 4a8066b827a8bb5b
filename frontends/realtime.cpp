// SPDX-License-Identifier: MIT
// The real-time loop: the clock, the frame slots, the phases, the feed, the
// sound and the sleeps between them.
#include "frontends/realtime.h"

#include <algorithm>
#include <optional>

namespace pav {

RealTimeHost::RealTimeHost(std::unique_ptr<DisplayBackend> backend, std::unique_ptr<FeedPlayer> feed,
                           std::unique_ptr<SpeakerOutput> sound, SecondsClock clock)
    : backend_(std::move(backend)), feed_(std::move(feed)), sound_(std::move(sound)), clock_(std::move(clock)) {
  if (!feed_) feed_ = std::make_unique<FeedPlayer>(std::vector<FeedToken>{});
}

// The sound goes first, then the display: a window backend quits its video
// only after the audio device is closed.
RealTimeHost::~RealTimeHost() {
  sound_.reset();
  backend_.reset();
}

void RealTimeHost::Begin(Machine& m) {
  if (started_) return;
  started_ = true;
  baseCycles_ = m.cycles;
  base_ = waitEndedAt_ = clock_();
  backend_->Begin(m);
  Present(m, true);
}

double RealTimeHost::Seconds() const { return clock_() - base_ - held_; }

// Within a wait the clock goes no further than the wait's deadline, nor
// than the next timed feed token: the real time past them (a late wake-up,
// a slow frame, a busy machine) is held, since the program's own time did
// not pass them; a headless run's does not either.  Otherwise the show
// would fall behind its clock and a timed token would reach it early,
// before the wait it was meant for (and be flushed, or merge with the
// click before it), or a moment late, on the wrong side of a tick.
void RealTimeHost::UpdateClock(Machine& m, const WaitRequest* within) {
  uint64_t now = baseCycles_ + uint64_t(std::max(0.0, Seconds()) * double(kPitHz));
  if (within) {
    std::optional<uint64_t> limit = feed_->NextTimedAt(m);
    if (within->hasDeadline) limit = std::min(limit.value_or(within->deadline), within->deadline);
    if (limit && now > std::max(*limit, m.cycles)) {
      uint64_t to = std::max(*limit, m.cycles);
      held_ += double(now - to) / double(kPitHz);
      now = to;
    }
  }
  if (now > m.cycles) m.cycles = now;
}

bool RealTimeHost::Service(Machine& m, const WaitRequest* within) {
  if (within) UpdateClock(m, within);
  bool got = backend_->TakeInput(m);
  nextInputPoll_ = Seconds() + kInputPollSeconds;
  feed_->ActOnDue(m);
  RingOwedBell();
  if (wake_) {
    std::string status = status_;
    bool restart = wake_->Service(Seconds(), status);
    if (status != status_) backend_->ShowStatus(status_ = status);
    if (restart) throw FilesChanged{};
  }
  return got;
}

void RealTimeHost::Watch(WakeSource& source) {
  wake_ = &source;
  backend_->WakeOn(source.Fd());
}

// Offers the display a frame, unless nothing it would show has changed
// since the last offer: the same screen in the same phases, and no change
// waiting whose slot has come.  A change between two slots only marks the
// frame as waiting; its look is made when its slot comes.
void RealTimeHost::Present(Machine& m, bool force) {
  double now = Seconds();
  LookOptions options = backend_->Look(m);
  ScreenPhase phase = PhaseAt(now);
  bool slot = force || now >= nextFrameAt_;
  bool samePhase = (!blinking_ || phase.blinkOn == phase_.blinkOn) && (!cursorBlinking_ || phase.cursorOn == phase_.cursorOn);
  bool same = StampDisplay(stamp_, m, options) && samePhase;
  bool wanted = backend_->WantsFrame();
  if (!slot && !wanted) {
    dirty_ = dirty_ || !same;
    return;
  }
  if (same && !force && !wanted && !dirty_) return;
  phase_ = phase;
  ScreenLook look = LookOfMachine(m, options);
  Presented p = backend_->Present(look, phase, slot);
  held_ += p.heldSeconds;
  dirty_ = p.pending;
  blinking_ = p.blinks;
  cursorBlinking_ = p.cursorBlinks;
  if (p.wrote) nextFrameAt_ = now + kFrameSeconds;
}

double RealTimeHost::SleepFor(const Machine& m, const WaitRequest& request) const {
  double seconds = kNever;
  auto until = [&m](uint64_t at) { return at <= m.cycles ? 0.0 : double(at - m.cycles) / double(kPitHz); };
  if (request.hasDeadline) seconds = until(request.deadline);
  if (auto next = feed_->NextTimedAt(m)) seconds = std::min(seconds, until(*next));
  double now = Seconds();
  if (dirty_) seconds = std::min(seconds, std::max(0.0, nextFrameAt_ - now));
  if (blinking_) seconds = std::min(seconds, SecondsToPhaseChange(now, false));
  if (cursorBlinking_) seconds = std::min(seconds, SecondsToPhaseChange(now, true));
  if (sound_) seconds = std::min(seconds, sound_->Tend());
  if (bellOwed_) seconds = std::min(seconds, kBellLookSeconds);
  if (wake_) seconds = std::min(seconds, std::max(0.0, wake_->DueAt() - now));
  return seconds;
}

// Display pacing asks for a wait every delay unit or so, but what it lets
// be seen changes only once a frame: its wait sleeps on to the next frame
// slot (at most a frame longer than asked).  The machine's clock ends at the
// wait's deadline all the same, as it does headless; the real time slept
// beyond it is held, and is the program's credit for the display time that
// follows, drawn without waiting (the machine moves its clock on by what it
// pays from it).
void RealTimeHost::SleepToFrameSlot(Machine& m) {
  double now = Seconds(), until = std::min(nextFrameAt_, now + kFrameSeconds);
  if (until <= now) return;
  double from = clock_();
  backend_->Sleep(until - now);
  double slept = std::max(0.0, clock_() - from);
  held_ += slept;
  creditGiven_ = m.paceCredit = uint64_t(slept * double(kPitHz));
}

// What the program paid from its credit since the host last looked went by
// on the machine's clock as well as on the real one: it is held no more.
// At the end of the credit (any wait) the rest of it counts as time that
// wait has waited already: it is held no more either, and the clock moves
// on with it, up to the wait's deadline.
void RealTimeHost::SettleCredit(Machine& m, bool end) {
  uint64_t unheld = end ? creditGiven_ : creditGiven_ - std::min(creditGiven_, m.paceCredit);
  held_ = std::max(0.0, held_ - double(unheld) / double(kPitHz));
  creditGiven_ = end ? 0 : m.paceCredit;
  if (end) m.paceCredit = 0;
}

void RealTimeHost::Wait(Machine& m, const WaitRequest& request) {
  Begin(m);
  SettleCredit(m, true);
  bool got = Service(m, &request);
  if (request.forInput && (got || KeyWaiting(m) || feed_->ActOnUntimed(m))) {
    Present(m, false);
    return;
  }
  backend_->WaitBegins(request.forInput);
  for (;;) {
    UpdateClock(m, &request);
    if (request.hasDeadline && m.cycles >= request.deadline) break;
    Present(m, false);
    backend_->Sleep(SleepFor(m, request));
    std::optional<uint64_t> due = feed_->NextTimedAt(m);
    got = Service(m, &request);
    bool fed = due && *due <= m.cycles;
    if (request.forInput && (got || fed)) break;
    if (!request.forInput && !request.hasDeadline) break;
  }
  if (request.pacing) SleepToFrameSlot(m);
  backend_->WaitEnds();
  Present(m, false);
  waitEndedAt_ = clock_();
}

// The program's own work between two waits takes none of its time, as
// headless: a poll leaves the clock where the last wait left it (the next
// wait's deadline, counted from there, overlaps the work with the wait).
// Only a program that has polled without waiting for a while, a busy loop
// that watches the clock, has it follow the real one.
void RealTimeHost::Sync(Machine& m) {
  Begin(m);
  SettleCredit(m, false);
  if (clock_() - waitEndedAt_ > kBusySeconds) UpdateClock(m);
  if (Seconds() >= nextInputPoll_) {
    Service(m);
  } else {
    feed_->ActOnDue(m);
  }
  // A program that polls without waiting is looked at once a frame.
  double now = Seconds();
  if (now >= nextFrameAt_ && now >= nextSyncLook_) {
    Present(m, false);
    backend_->GiveTurn();
    nextSyncLook_ = now + kFrameSeconds;
  }
}

// A child of this system hands back how long it ran on its own clock, and
// the show's clock goes on from there, as it does headless: the time it
// took to start and to end (a window to open, say) is held.  A child that
// says nothing (any other program) took the real time it took.
int RealTimeHost::RunChild(Machine& m, const ChildCommand& command) {
  Begin(m);
  SettleCredit(m, true);
  const uint64_t from = m.cycles;
  const double began = Seconds();
  int status = backend_->RunChild(m, command, [this, &m] { Present(m, true); });
  double ran = double(m.cycles - from) / double(kPitHz), passed = Seconds() - began;
  if (m.cycles > from && passed > ran) held_ += passed - ran;
  UpdateClock(m);
  waitEndedAt_ = clock_();
  return status;
}

void RealTimeHost::SpeakerChanged(Machine& m) {
  if (sound_) sound_->Follow(m.speaker);
  if (BellDue(bell_, m.speaker, m.cycles)) bellOwed_ = true;
  RingOwedBell();
}

// The bell rings for a sound that no device plays; while the device is
// still looked for (the first sound starts the look) it is owed, and rung
// at a later look if none is found.
void RealTimeHost::RingOwedBell() {
  if (!bellOwed_ || (sound_ && !sound_->Decided())) return;
  bellOwed_ = false;
  if (!(sound_ && sound_->Plays())) backend_->Bell();
}

}  // namespace pav
