// The terminal host's waits: a wait presents what changed (at most 60
// frames a second) and then sleeps on the terminal until its deadline, the
// next timed feed token, the next blink change, the frame slot of a change
// not yet shown, or input; it never spins.
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "console/console.h"
#include "frontends/terminal/cursesinput.h"
#include "frontends/terminal/host.h"
#include "frontends/terminal/tty.h"

namespace pav {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kInputPollSeconds = 0.001;  // how often Sync looks at the terminal
constexpr double kForever = std::numeric_limits<double>::infinity();

}  // namespace

void TerminalHost::Begin(Machine& m) {
  machine_ = &m;
  if (started_) return;
  started_ = true;
  baseCycles_ = m.cycles;
  base_ = Clock::now();
  Present(m, true);
}

double TerminalHost::Seconds() const {
  return std::chrono::duration<double>(Clock::now() - base_ - held_).count();
}

void TerminalHost::UpdateClock(Machine& m) {
  uint64_t now = baseCycles_ + uint64_t(Seconds() * double(kPitHz));
  if (now > m.cycles) m.cycles = now;
}

void TerminalHost::CheckSignals() {
  int sig = pendingStop_ ? pendingStop_ : TakeStopSignal();
  pendingStop_ = 0;
  if (sig == SIGINT) throw RunEnded{0};  // Ctrl+C is Ctrl+Break: the program ends
  if (sig != 0) throw RunEnded{128 + sig};
}

void TerminalHost::Service(Machine& m, bool& gotInput) {
  UpdateClock(m);
  CheckSignals();
  if (TakeResumed()) {  // stopped and gone on: repaint, the size may be new
    Measure();
    ForgetShown(shown_);
  }
  TakeInput(m, gotInput);
  nextInputPoll_ = Seconds() + kInputPollSeconds;
  feed_->ActOnDue(m);
}

void TerminalHost::TakeInput(Machine& m, bool& gotInput) {
  burstPresses_ = 0;
  for (const InputEvent& e : DecodeInput(ReadCursesBurst(stdscr))) Apply(m, e, gotInput);
}

void TerminalHost::Apply(Machine& m, const InputEvent& e, bool& gotInput) {
  switch (e.kind) {
    case InputEvent::Key:
      m.keyFlags = uint8_t((m.keyFlags & ~(kShiftLeft | kShiftRight)) | (e.key.shift ? kShiftLeft : 0));
      PushKey(m, e.key.scan, e.key.ch);
      gotInput = true;
      break;
    case InputEvent::Mouse:
      if (!m.mouse.installed) break;
      ApplyMouse(m, e.mouse);
      gotInput = true;
      break;
    case InputEvent::Break:
      throw RunEnded{0};
    case InputEvent::Resize:
      refresh();  // curses redraws its own idea of the screen first
      Measure();
      ForgetShown(shown_);
      break;
  }
}

void TerminalHost::ApplyMouse(Machine& m, const MouseReport& r) {
  int row = Clamp(r.row - 1 - geometry_.top, 0, kScreenRows - 1);
  int col = Clamp(r.col - 1 - geometry_.left, 0, kScreenCols - 1);
  MouseMoved(m, col * 8, row * 8);
  if (r.press) {
    buttons_ |= r.button;
    burstPresses_ |= r.button;
  }
  if (r.release && (burstPresses_ & r.button)) {
    // A click that came whole: the button comes up once the program has
    // read the mouse, so that a program polling the buttons sees it.
    MouseButtons(m, buttons_);
    m.mouse.releaseAfterRead |= r.button;
    buttons_ &= uint16_t(~r.button);
    pointerSeen_ = true;
    return;
  }
  if (r.release) buttons_ &= uint16_t(~r.button);
  if (!r.press && !r.release && r.button == 0) buttons_ = 0;  // moved with none held
  MouseButtons(m, uint16_t(buttons_ | (m.mouse.buttons & m.mouse.releaseAfterRead)));
  pointerSeen_ = true;
}

void TerminalHost::Present(Machine& m, bool force) {
  if (!geometry_.fits) WaitForRoom(m);
  double now = Seconds();
  ComposeOptions co;
  co.blinkOn = BlinkPhaseOn(now);
  co.ice = options_.ice;
  co.showPointer = pointerSeen_;
  TermFrame frame = ComposeFrame(m, co);
  blinking_ = frame.anyBlink;
  if (!force && now < nextFrameAt_) {
    dirty_ = FrameDiffers(shown_, frame, geometry_);
    return;
  }
  std::string bytes = EncodeFrame(shown_, frame, geometry_, config_);
  dirty_ = false;
  if (bytes.empty()) return;
  Write(bytes);
  nextFrameAt_ = now + kFrameSeconds;
}

// The show waits, its clock held, until the terminal is large enough.
void TerminalHost::WaitForRoom(Machine& m) {
  Clock::time_point from = Clock::now();
  while (!geometry_.fits) {
    Write(EncodeTooSmall(shown_, geometry_, config_));
    SleepOnTerminal(kForever);
    bool got = false;
    CheckSignals();
    TakeInput(m, got);
  }
  held_ += Clock::now() - from;
}

double TerminalHost::SleepFor(Machine& m, const WaitRequest& request) const {
  double seconds = kForever;
  auto until = [&m](uint64_t at) {
    return at <= m.cycles ? 0.0 : double(at - m.cycles) / double(kPitHz);
  };
  if (request.hasDeadline) seconds = until(request.deadline);
  if (auto next = feed_->NextTimedAt(m)) seconds = std::min(seconds, until(*next));
  double now = Seconds();
  if (dirty_) seconds = std::min(seconds, std::max(0.0, nextFrameAt_ - now));
  if (blinking_) seconds = std::min(seconds, SecondsToBlinkChange(now));
  return seconds;
}

void TerminalHost::SleepOnTerminal(double seconds) const {
  pollfd p{in_, POLLIN, 0};
  if (std::isinf(seconds)) {
    ppoll(&p, 1, nullptr, nullptr);
    return;
  }
  double whole = std::floor(seconds);
  timespec ts{time_t(whole), long(std::ceil((seconds - whole) * 1e9))};
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec++;
    ts.tv_nsec -= 1000000000L;
  }
  ppoll(&p, 1, &ts, nullptr);
}

void TerminalHost::Wait(Machine& m, const WaitRequest& request) {
  Begin(m);
  bool got = false;
  Service(m, got);
  if (request.forInput && (got || KeyWaiting(m) || feed_->ActOnUntimed(m))) {
    Present(m, false);
    return;
  }
  for (;;) {
    UpdateClock(m);
    if (request.hasDeadline && m.cycles >= request.deadline) break;
    Present(m, false);
    SleepOnTerminal(SleepFor(m, request));
    std::optional<uint64_t> due = feed_->NextTimedAt(m);
    got = false;
    Service(m, got);
    bool fed = due && *due <= m.cycles;
    if (request.forInput && (got || fed)) break;
    if (!request.forInput && !request.hasDeadline) break;
  }
  Present(m, false);
}

void TerminalHost::Sync(Machine& m) {
  Begin(m);
  UpdateClock(m);
  if (Seconds() >= nextInputPoll_) {
    bool got = false;
    Service(m, got);
  } else {
    feed_->ActOnDue(m);
  }
  // A program that polls without waiting is looked at once a frame.
  double now = Seconds();
  if (now >= nextFrameAt_ && now >= nextSyncLook_) {
    Present(m, false);
    nextSyncLook_ = now + kFrameSeconds;
  }
}

}  // namespace pav
