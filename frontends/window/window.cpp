// The window host: SDL shows the machine, takes its keys and mouse, and
// plays its speaker.
//
// Time is real: the machine's clock is its value at the first call plus
// the steady time since.  A wait presents what changed (at most 60 frames
// a second) and then sleeps in SDL until the deadline, the next timed feed
// token, the next blink or cursor phase change that would show, the next
// frame slot of a change not yet shown, or an event; it never spins.
// Closing the window ends the run like Ctrl+Break.
#include "frontends/window/window.h"

#include "frontends/child.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>

#include "frontends/window/keymap.h"
#include "frontends/window/screen.h"
#include "frontends/window/sound.h"
#include "machine/dos.h"

namespace pav {

namespace {

using namespace window;
using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kInputPollSeconds = 0.001;  // how often Sync looks for events
constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr int kChildPollMs = 50;

class WindowHost : public Host {
 public:
  WindowHost(const CommonOptions& o, std::unique_ptr<FeedPlayer> feed)
      : options_(o), feed_(std::move(feed)) {
    if (!feed_) feed_ = std::make_unique<FeedPlayer>(std::vector<FeedToken>{});
  }
  ~WindowHost() override;

  bool Start(std::string& error);
  void Wait(Machine& m, const WaitRequest& request) override;
  void Sync(Machine& m) override;
  void Stall(Machine&, uint64_t) override {}  // the real clock moved by itself
  int RunChild(Machine& m, const std::string& commandLine) override;
  void SpeakerChanged(Machine& m) override {
    if (sound_) sound_->Follow(m.speaker);
  }

 private:
  void Begin(Machine& m);
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - base_).count(); }
  void UpdateClock(Machine& m);
  void Service(Machine& m, bool& gotInput);
  void Handle(Machine& m, const SDL_Event& e, bool& gotInput);
  void HandleKeyDown(Machine& m, const SDL_KeyboardEvent& k, bool& gotInput);
  void HandleMouse(Machine& m, int x, int y);
  void Present(Machine& m, bool force);
  double SleepFor(Machine& m, const WaitRequest& request);
  void Sleep(Machine& m, double seconds, bool& gotInput);

  CommonOptions options_;
  std::unique_ptr<FeedPlayer> feed_;
  WindowScreen screen_;
  std::unique_ptr<SpeakerSound> sound_;
  bool sdlStarted_ = false;
  bool started_ = false;
  uint64_t baseCycles_ = 0;
  Clock::time_point base_;
  double nextFrameAt_ = 0, nextInputPoll_ = 0;
  bool dirty_ = false;  // a change waits for its frame slot
  bool blinking_ = false, cursorShown_ = false;
  bool systemPointer_ = true;  // the desktop's pointer shows over the window
  uint8_t textScan_ = 0;       // the scan code of the key whose text comes next
  int altCode_ = -1;           // Alt+keypad digits typed so far
  uint16_t buttons_ = 0;
  // The modifiers as of the key event being handled (SDL's own state is
  // already that of the last event taken from the system).
  uint16_t mod_ = 0;
};

bool WindowHost::Start(std::string& error) {
  // The window's own pixels, updated rectangle by rectangle, rather than a
  // texture that is uploaded and drawn whole for every change.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  AdapterKind kind = AdapterKind::Vga;
  ParseAdapterKind(options_.adapter, kind);
  screen_.palette = PaletteFor(kind, options_.monoColor);
  screen_.requestedScale = options_.scale;
  screen_.aspect43 = options_.aspect != "square";
  if (!OpenWindowScreen(screen_, IsMonochromeAdapter(kind) ? 14 : 16, "Pavolin", error)) return false;
  SDL_StartTextInput();
  sound_ = SpeakerSound::Open();
  return true;
}

WindowHost::~WindowHost() {
  sound_.reset();
  CloseWindowScreen(screen_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

void WindowHost::Begin(Machine& m) {
  if (started_) return;
  started_ = true;
  baseCycles_ = m.cycles;
  base_ = Clock::now();
  m.keyFlags = ShiftFlagsFor(uint16_t(SDL_GetModState()), m.keyFlags);
  Present(m, true);
}

void WindowHost::UpdateClock(Machine& m) {
  uint64_t now = baseCycles_ + uint64_t(Seconds() * double(kPitHz));
  if (now > m.cycles) m.cycles = now;
}

void WindowHost::Service(Machine& m, bool& gotInput) {
  UpdateClock(m);
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(m, e, gotInput);
  nextInputPoll_ = Seconds() + kInputPollSeconds;
  feed_->ActOnDue(m);
}

void WindowHost::Handle(Machine& m, const SDL_Event& e, bool& gotInput) {
  switch (e.type) {
    case SDL_QUIT:
      throw RunEnded{0};
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        mod_ = uint16_t(SDL_GetModState());
        m.keyFlags = ShiftFlagsFor(mod_, m.keyFlags);
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        screen_.valid = false;
        dirty_ = true;
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(m, e.key, gotInput);
      break;
    case SDL_KEYUP:
      mod_ = e.key.keysym.mod;
      m.keyFlags = ShiftFlagsFor(mod_, m.keyFlags);
      if (altCode_ >= 0 && !AltHeld(e.key.keysym.mod)) {
        PushKey(m, 0, uint8_t(altCode_ & 0xFF));  // the character typed by its code
        altCode_ = -1;
        gotInput = true;
      }
      break;
    case SDL_TEXTINPUT: {
      if (CtrlHeld(mod_) || AltHeld(mod_)) break;  // the press was the key
      for (const PcKey& k : KeysForText(e.text.text, textScan_)) {
        PushKey(m, k.scan, k.ch);
        gotInput = true;
      }
      textScan_ = 0;
      break;
    }
    case SDL_MOUSEMOTION:
      HandleMouse(m, e.motion.x, e.motion.y);
      gotInput = gotInput || m.mouse.installed;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                     : e.button.button == SDL_BUTTON_RIGHT ? 2
                     : e.button.button == SDL_BUTTON_MIDDLE ? 4 : 0;
      if (e.type == SDL_MOUSEBUTTONDOWN) buttons_ |= bit;
      else buttons_ &= uint16_t(~bit);
      HandleMouse(m, e.button.x, e.button.y);
      if (m.mouse.installed) {
        MouseButtons(m, buttons_);
        gotInput = true;
      }
      break;
    }
    default:
      break;
  }
}

void WindowHost::HandleKeyDown(Machine& m, const SDL_KeyboardEvent& k, bool& gotInput) {
  mod_ = k.keysym.mod;
  m.keyFlags = ShiftFlagsFor(mod_, m.keyFlags);
  KeyAction a = ActionForKeyDown(k.keysym.scancode, k.keysym.mod);
  switch (a.kind) {
    case KeyAction::Key:
      PushKey(m, a.key.scan, a.key.ch);
      gotInput = true;
      break;
    case KeyAction::Text:
      textScan_ = a.scan;
      break;
    case KeyAction::KeypadDigit:
      altCode_ = ((altCode_ < 0 ? 0 : altCode_ * 10) + a.digit) & 0xFF;  // as the BIOS counts
      break;
    case KeyAction::ToggleFullScreen:
      if (!k.repeat) ToggleFullScreen(screen_);
      dirty_ = true;
      break;
    case KeyAction::None:
      break;
  }
}

void WindowHost::HandleMouse(Machine& m, int x, int y) {
  if (!m.mouse.installed) return;
  int row = 0, col = 0;
  CellAt(screen_, x, y, row, col);
  MouseMoved(m, col * 8, row * 8);
}

void WindowHost::Present(Machine& m, bool force) {
  double now = Seconds();
  ScreenLooks looks = ComposeLooks(m, PhaseAt(now));
  blinking_ = looks.anyBlink;
  cursorShown_ = looks.cursorShown;
  bool pointerShown = m.mouse.installed && m.mouse.level >= 0;
  if (pointerShown == systemPointer_) {
    systemPointer_ = !pointerShown;  // the driver's pointer stands in for the desktop's
    SDL_ShowCursor(systemPointer_ ? SDL_ENABLE : SDL_DISABLE);
  }
  if (!force && screen_.valid && looks == screen_.shown) {
    dirty_ = false;
    return;
  }
  if (!force && now < nextFrameAt_) {
    dirty_ = true;
    return;
  }
  PresentLooks(screen_, looks);
  dirty_ = false;
  nextFrameAt_ = now + kFrameSeconds;
}

double WindowHost::SleepFor(Machine& m, const WaitRequest& request) {
  double seconds = kForever;
  auto until = [&m](uint64_t at) { return at <= m.cycles ? 0.0 : double(at - m.cycles) / double(kPitHz); };
  if (request.hasDeadline) seconds = until(request.deadline);
  if (auto next = feed_->NextTimedAt(m)) seconds = std::min(seconds, until(*next));
  double now = Seconds();
  if (dirty_) seconds = std::min(seconds, std::max(0.0, nextFrameAt_ - now));
  if (blinking_) seconds = std::min(seconds, SecondsToPhaseChange(now, false));
  if (cursorShown_) seconds = std::min(seconds, SecondsToPhaseChange(now, true));
  if (sound_) seconds = std::min(seconds, sound_->Tend());
  return seconds;
}

void WindowHost::Sleep(Machine& m, double seconds, bool& gotInput) {
  SDL_Event e;
  int got = 0;
  if (std::isinf(seconds)) {
    got = SDL_WaitEvent(&e);
  } else {
    got = SDL_WaitEventTimeout(&e, int(std::min(std::ceil(seconds * 1000), 1e9)));
  }
  if (got) Handle(m, e, gotInput);
}

void WindowHost::Wait(Machine& m, const WaitRequest& request) {
  Begin(m);
  bool got = false;
  Service(m, got);
  if (request.forInput && (KeyWaiting(m) || feed_->ActOnUntimed(m))) {
    Present(m, false);
    return;
  }
  for (;;) {
    UpdateClock(m);
    if (request.hasDeadline && m.cycles >= request.deadline) break;
    Present(m, false);
    std::optional<uint64_t> due = feed_->NextTimedAt(m);
    got = false;
    Sleep(m, SleepFor(m, request), got);
    Service(m, got);
    bool fed = due && *due <= m.cycles;
    if (request.forInput && (got || fed)) break;
    if (!request.forInput && !request.hasDeadline) break;
  }
  Present(m, false);
}

void WindowHost::Sync(Machine& m) {
  Begin(m);
  UpdateClock(m);
  if (Seconds() >= nextInputPoll_) {
    bool got = false;
    Service(m, got);
  } else {
    feed_->ActOnDue(m);
  }
  if (Seconds() >= nextFrameAt_) Present(m, false);
}

int WindowHost::RunChild(Machine& m, const std::string& commandLine) {
  Begin(m);
  Present(m, true);
  ChildProgram child = StartChild(m, commandLine, "window");
  if (child.pid < 0) return EndChild(child, 0);
  pid_t pid = child.pid;
  int status = 0;
  bool quit = false;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    // The window stays alive while the child runs; what is typed into it
    // meanwhile is not for the show.
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, kChildPollMs)) {
      quit = quit || e.type == SDL_QUIT;
      if (e.type == SDL_WINDOWEVENT) screen_.valid = false;
    }
    if (!screen_.valid) Present(m, true);
  }
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  UpdateClock(m);
  Present(m, true);
  int result = EndChild(child, status);
  if (quit) throw RunEnded{0};
  return result;
}

}  // namespace

std::unique_ptr<Host> MakeWindowHost(const CommonOptions& options,
                                     std::unique_ptr<FeedPlayer> feed) {
  auto host = std::make_unique<WindowHost>(options, std::move(feed));
  std::string error;
  if (!host->Start(error)) {
    std::cerr << "window: " << error << "\n";
    return nullptr;
  }
  return host;
}

}  // namespace pav
