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
  base_ = clock_();
  backend_->Begin(m);
  Present(m, true);
}

double RealTimeHost::Seconds() const { return clock_() - base_ - held_; }

void RealTimeHost::UpdateClock(Machine& m) {
  uint64_t now = baseCycles_ + uint64_t(std::max(0.0, Seconds()) * double(kPitHz));
  if (now > m.cycles) m.cycles = now;
}

bool RealTimeHost::Service(Machine& m) {
  UpdateClock(m);
  bool got = backend_->TakeInput(m);
  nextInputPoll_ = Seconds() + kInputPollSeconds;
  feed_->ActOnDue(m);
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
  if (wake_) seconds = std::min(seconds, std::max(0.0, wake_->DueAt() - now));
  return seconds;
}

// Display pacing asks for a wait every delay unit or so; but what it lets
// be seen changes only once a frame.  So its wait lasts until the next
// frame slot (at most a frame longer than asked), and the time let go by
// beyond its deadline is the program's credit for the display time that
// follows.  Any other wait ends the credit.
WaitRequest RealTimeHost::Paced(Machine& m, const WaitRequest& request) const {
  WaitRequest w = request;
  m.paceCredit = 0;
  if (!request.pacing || !request.hasDeadline) return w;
  uint64_t slot = baseCycles_ + uint64_t(std::max(0.0, nextFrameAt_) * double(kPitHz));
  uint64_t frame = uint64_t(kFrameSeconds * double(kPitHz));
  w.deadline = std::clamp(slot, request.deadline, request.deadline + frame);
  return w;
}

void RealTimeHost::Wait(Machine& m, const WaitRequest& asked) {
  Begin(m);
  WaitRequest request = Paced(m, asked);
  bool got = Service(m);
  if (request.forInput && (got || KeyWaiting(m) || feed_->ActOnUntimed(m))) {
    Present(m, false);
    return;
  }
  backend_->WaitBegins(request.forInput);
  for (;;) {
    UpdateClock(m);
    if (request.hasDeadline && m.cycles >= request.deadline) {
      if (request.pacing) m.paceCredit = m.cycles - asked.deadline;
      break;
    }
    Present(m, false);
    backend_->Sleep(SleepFor(m, request));
    std::optional<uint64_t> due = feed_->NextTimedAt(m);
    got = Service(m);
    bool fed = due && *due <= m.cycles;
    if (request.forInput && (got || fed)) break;
    if (!request.forInput && !request.hasDeadline) break;
  }
  backend_->WaitEnds();
  Present(m, false);
}

void RealTimeHost::Sync(Machine& m) {
  Begin(m);
  UpdateClock(m);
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

int RealTimeHost::RunChild(Machine& m, const ChildCommand& command) {
  Begin(m);
  return backend_->RunChild(m, command, [this, &m] {
    UpdateClock(m);
    Present(m, true);
  });
}

void RealTimeHost::SpeakerChanged(Machine& m) {
  if (sound_) sound_->Follow(m.speaker);
  if (BellDue(bell_, m.speaker, m.cycles) && !(sound_ && sound_->Plays())) backend_->Bell();
}

}  // namespace pav
