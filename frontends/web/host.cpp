// SPDX-License-Identifier: MIT
// The web backend: the page's canvas shows the screen look, its key and
// mouse queue is the input, and sleeping pauses the WebAssembly (Asyncify)
// until the time has passed or the page has an event.  The real-time loop
// (frontends/realtime.h) does the rest on the browser's monotonic clock.
#include "frontends/web/host.h"

#include <cmath>

#include "frontends/audio.h"
#include "frontends/screen_look.h"
#include "frontends/realtime.h"
#include "frontends/sinks.h"
#include "frontends/web/bridge.h"
#include "frontends/web/input.h"
#include "frontends/web/screen.h"
#include "frontends/window/picture.h"

namespace pav::web {

namespace {

class WebBackend : public DisplayBackend {
 public:
  WebBackend(const CommonOptions& o, AdapterKind adapter) {
    screen_.palette = CanvasPalette(window::PaletteFor(adapter, o.monoColor));
    screen_.requestedScale = o.scale;
    screen_.aspect43 = o.aspect != "square";
  }
  // The page's room for the screen comes as its first event.
  void Begin(Machine& m) override {
    m_ = &m;
    TakeInput(m);
  }
  Presented Present(const ScreenLook& look, const ScreenPhase& phase, bool mayWrite) override;
  bool WantsFrame() const override { return !screen_.valid; }
  void Sleep(double seconds) override {
    pav_web_sleep(std::isinf(seconds) ? seconds : std::ceil(seconds * 1000));
  }
  bool TakeInput(Machine& m) override;
  void WaitBegins(bool forInput) override {
    if (forInput && state_ != kWaitingForKey && m_) {
      double ticks = double(m_->cycles - m_->startCycles) / double(kCyclesPerTick);
      pav_web_key_wait(ticks, ScreenText(ShownStateOf(*m_).cells).c_str());
    }
    SetState(forInput ? kWaitingForKey : kPlaying);
    moved_ = acted_ = false;
  }
  // A move of the mouse ends the wait for the program to look at the
  // mouse, which a waiting show only draws: it still waits for the same
  // key, and the page hears of no new wait (nor reads the screen again).
  void WaitEnds() override {
    if (state_ == kWaitingForKey && moved_ && !acted_) return;
    SetState(kPlaying);
  }
  void GiveTurn() override { pav_web_sleep(0); }
  int RunChild(Machine&, const ChildCommand&, const std::function<void()>&) override { return -1; }

 private:
  void SetState(PlayState s) {
    if (s != state_) pav_web_state(state_ = s, 0);
  }

  WebScreen screen_;
  WebInput input_;
  bool pointer_ = false;
  PlayState state_ = kStarting;
  Machine* m_ = nullptr;
  bool moved_ = false, acted_ = false;  // what ended the wait: the mouse's moves, or more
};

Presented WebBackend::Present(const ScreenLook& look, const ScreenPhase& phase, bool mayWrite) {
  if (look.pointerShown != pointer_) pav_web_pointer(pointer_ = look.pointerShown);
  Presented p;
  window::ScreenLooks looks = window::LooksOf(look, phase);
  if (LooksToDraw(looks, screen_.valid ? &screen_.shown : nullptr, mayWrite, p)) PresentLooks(screen_, looks);
  return p;
}

bool WebBackend::TakeInput(Machine& m) {
  bool got = false;
  Event e;
  while (pav_web_event(&e)) {
    if (e.type == kGoTo) {
      char label[128] = {};
      pav_web_goto_label(label, sizeof label);
      SetState(kPlaying);
      throw JumpAsked{label};
    }
    if (e.type == kStop) throw RunEnded{0};
    if (e.type == kResize) {
      SetRoom(screen_, e.x, e.y);
    } else {
      bool took = TakeEvent(m, input_, screen_.layout, e);
      (e.type == kMouseMove ? moved_ : acted_) |= took;
      got = took || got;
    }
  }
  return got;
}

// The speaker as the page's Web Audio tone, handed over at each change of
// what is heard.
class WebSpeaker : public SpeakerOutput {
 public:
  void Follow(const Speaker& speaker) override {
    ToneState tone = ToneOf(speaker);
    if (tone == tone_) return;
    tone_ = tone;
    pav_web_tone(tone.on, tone.hz);
  }
  double Tend() override { return kNever; }

 private:
  ToneState tone_;
};

}  // namespace

std::string ScreenText(std::span<const uint16_t> cells) {
  std::string text;
  for (int r = 0; r < kScreenRows; ++r) text += RowText(cells, r) + "\n";
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

std::unique_ptr<Host> MakeWebHost(Machine& m, const CommonOptions& options, AdapterKind adapter) {
  // The page keeps the sound log's lines for whoever looks at what it played.
  m.speakerListeners.push_back([](const Machine& mm) { pav_web_sound_log(SoundLogLine(mm).c_str()); });
  return std::make_unique<RealTimeHost>(std::make_unique<WebBackend>(options, adapter), nullptr,
                                        std::make_unique<WebSpeaker>(),
                                        [] { return pav_web_now() / 1000; });
}

void ReportEnd(int status) { pav_web_state(kEnded, status); }

}  // namespace pav::web
