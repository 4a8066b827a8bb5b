// The web host.  Time is real: the machine's clock is its value at the
// first call plus the browser's monotonic time since.  A wait presents
// what changed (at most 60 frames a second) and then sleeps in the page
// until the deadline, the next blink or cursor phase change that would
// show, the next frame slot of a change not yet shown, or an event.
#include "frontends/web/host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "frontends/audio.h"
#include "frontends/web/bridge.h"
#include "frontends/web/input.h"
#include "frontends/web/screen.h"
#include "frontends/window/picture.h"

namespace pav::web {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
// A program that only polls is given back to the browser this often.
constexpr double kYieldSeconds = 0.05;
constexpr double kForever = std::numeric_limits<double>::infinity();

class WebHost : public Host {
 public:
  WebHost(const CommonOptions& o, AdapterKind adapter) {
    screen_.palette = CanvasPalette(window::PaletteFor(adapter, o.monoColor));
    screen_.requestedScale = o.scale;
    screen_.aspect43 = o.aspect != "square";
  }
  void Wait(Machine& m, const WaitRequest& request) override;
  void Sync(Machine& m) override;
  void Stall(Machine&, uint64_t) override {}
  int RunChild(Machine&, const std::string&) override { return -1; }
  void SpeakerChanged(Machine& m) override;

 private:
  double Seconds() const { return (emscripten_get_now() - baseMs_) / 1000; }
  void Begin(Machine& m);
  void UpdateClock(Machine& m);
  bool TakeEvents(Machine& m);
  void Present(Machine& m, bool force);
  double SleepFor(Machine& m, const WaitRequest& request) const;
  void SetState(PlayState s);

  WebScreen screen_;
  WebInput input_;
  ToneState tone_;
  bool started_ = false, dirty_ = false, blinking_ = false, cursorShown_ = false, pointer_ = false;
  uint64_t baseCycles_ = 0;
  double baseMs_ = 0, nextFrameAt_ = 0, lastYield_ = 0;
  PlayState state_ = kStarting;
};

void WebHost::Begin(Machine& m) {
  if (started_) return;
  started_ = true;
  baseCycles_ = m.cycles;
  baseMs_ = emscripten_get_now();
  TakeEvents(m);
  Present(m, true);
}

void WebHost::UpdateClock(Machine& m) {
  uint64_t now = baseCycles_ + uint64_t(Seconds() * double(kPitHz));
  if (now > m.cycles) m.cycles = now;
}

bool WebHost::TakeEvents(Machine& m) {
  bool got = false;
  Event e;
  while (pav_web_event(&e)) {
    if (e.type == kResize) {
      SetRoom(screen_, e.x, e.y);
      dirty_ = true;
    } else {
      got = TakeEvent(m, input_, screen_.layout, e) || got;
    }
  }
  return got;
}

void WebHost::Present(Machine& m, bool force) {
  double now = Seconds();
  window::ScreenLooks looks = window::ComposeLooks(m, window::PhaseAt(now));
  blinking_ = looks.anyBlink;
  cursorShown_ = looks.cursorShown;
  bool pointer = m.mouse.installed && m.mouse.level >= 0;
  if (pointer != pointer_) pav_web_pointer(pointer_ = pointer);
  if (!force && screen_.valid && looks == screen_.shown) {
    dirty_ = false;
    return;
  }
  if (!force && screen_.valid && now < nextFrameAt_) {
    dirty_ = true;
    return;
  }
  PresentLooks(screen_, looks);
  dirty_ = false;
  nextFrameAt_ = now + kFrameSeconds;
}

double WebHost::SleepFor(Machine& m, const WaitRequest& request) const {
  double seconds = kForever;
  if (request.hasDeadline) {
    seconds = request.deadline <= m.cycles ? 0.0 : double(request.deadline - m.cycles) / double(kPitHz);
  }
  double now = Seconds();
  if (dirty_) seconds = std::min(seconds, std::max(0.0, nextFrameAt_ - now));
  if (blinking_) seconds = std::min(seconds, window::SecondsToPhaseChange(now, false));
  if (cursorShown_) seconds = std::min(seconds, window::SecondsToPhaseChange(now, true));
  return seconds;
}

void WebHost::SetState(PlayState s) {
  if (s != state_) pav_web_state(state_ = s, 0);
}

void WebHost::Wait(Machine& m, const WaitRequest& request) {
  Begin(m);
  bool got = TakeEvents(m);
  if (request.forInput && KeyWaiting(m)) {
    Present(m, false);
    return;
  }
  SetState(request.forInput ? kWaitingForKey : kPlaying);
  for (;;) {
    UpdateClock(m);
    if (request.hasDeadline && m.cycles >= request.deadline) break;
    Present(m, false);
    double seconds = SleepFor(m, request);
    pav_web_sleep(std::isinf(seconds) ? kForever : std::ceil(seconds * 1000));
    lastYield_ = Seconds();
    UpdateClock(m);
    got = TakeEvents(m);
    if (request.forInput && got) break;
    if (!request.forInput && !request.hasDeadline) break;
  }
  SetState(kPlaying);
  Present(m, false);
}

void WebHost::Sync(Machine& m) {
  Begin(m);
  UpdateClock(m);
  TakeEvents(m);
  double now = Seconds();
  if (now >= nextFrameAt_) Present(m, false);
  if (now - lastYield_ >= kYieldSeconds) {
    pav_web_sleep(0);  // lets the page draw and take its events
    lastYield_ = Seconds();
  }
}

void WebHost::SpeakerChanged(Machine& m) {
  ToneState tone = ToneOf(m.speaker);
  if (tone == tone_) return;
  tone_ = tone;
  pav_web_tone(tone.on, tone.hz);
}

}  // namespace

std::unique_ptr<Host> MakeWebHost(const CommonOptions& options, AdapterKind adapter) {
  return std::make_unique<WebHost>(options, adapter);
}

void ReportEnd(int status) { pav_web_state(kEnded, status); }

}  // namespace pav::web
