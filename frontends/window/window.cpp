// SPDX-License-Identifier: MIT
// The window backend: SDL shows the machine and takes its keys and mouse;
// the real-time loop (frontends/realtime.h) does the rest and plays the
// speaker on the audio device.  Sleeping is SDL's wait for an event; the
// event it brings is kept for the next TakeInput.  Ctrl+C (and Ctrl+Break)
// in the window ends the run as SIGINT would; closing the window ends it as
// a terminal's hang-up (SIGHUP) would.  The stop signals are not SDL's to
// turn into a quit: they end the run at the next look as in every display.
// A descriptor the loop also wakes for (the stop signals', the file watch)
// is looked at by a thread of its own, which turns it into an SDL event;
// the window's title carries the loop's status line.
#include "frontends/window/window.h"

#include "frontends/child.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <condition_variable>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "frontends/displays.h"
#include "frontends/realtime.h"
#include "frontends/stop_signals.h"
#include "frontends/window/keymap.h"
#include "frontends/window/quiet.h"
#include "frontends/window/screen.h"
#include "frontends/window/sound.h"
#include "machine/dos.h"
#include "machine/escaped_text.h"

namespace pav {

namespace {

using namespace window;
constexpr int kChildPollMs = 50;
constexpr const char* kTitle = "Pavolin";
constexpr const char* kWindowClass = "pavply";
constexpr int kClosedStatus = 128 + SIGHUP, kBreakStatus = 128 + SIGINT;

// Turns a readable descriptor into an SDL event, so that SDL's wait wakes
// for it; after each event it waits until the event was taken (and the
// descriptor read by the loop) before it looks again.
class DescriptorWaker {
 public:
  // Without its stop pipe there is no thread (ok() is false).
  DescriptorWaker(int fd, Uint32 event) : fd_(fd), event_(event) {
    if (pipe(stop_) != 0) return;
    thread_ = std::thread([this] { Run(); });
  }
  ~DescriptorWaker() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    taken_.notify_all();
    ssize_t ignored = write(stop_[1], "x", 1);
    (void)ignored;
    thread_.join();
    close(stop_[0]);
    close(stop_[1]);
  }
  bool ok() const { return thread_.joinable(); }
  Uint32 event() const { return event_; }
  void Taken() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_ = false;
    }
    taken_.notify_all();
  }

 private:
  void Run() {
    for (;;) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
      std::unique_lock<std::mutex> lock(mutex_);
      if (stopping_ || (fds[1].revents & POLLIN)) return;
      if (!(fds[0].revents & POLLIN)) continue;
      pending_ = true;
      SDL_Event e{};
      e.type = event_;
      SDL_PushEvent(&e);
      taken_.wait(lock, [this] { return !pending_ || stopping_; });
      if (stopping_) return;
    }
  }

  int fd_;
  Uint32 event_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable taken_;
  bool pending_ = false, stopping_ = false;
};

class WindowBackend : public DisplayBackend {
 public:
  explicit WindowBackend(const CommonOptions& o) : options_(o) {}
  ~WindowBackend() override;

  bool Start(std::string& error);
  void Begin(Machine& m) override;
  Presented Present(const ScreenLook& look, const ScreenPhase& phase, bool mayWrite) override;
  bool WantsFrame() const override { return !screen_.valid; }
  void Sleep(double seconds) override;
  bool TakeInput(Machine& m) override;
  int RunChild(Machine& m, const ChildCommand& command, const std::function<void()>& presentNow) override;
  // A window has no bell of its own: it asks for the user's attention.
  void Bell() override {
    if (screen_.window) SDL_FlashWindow(screen_.window, SDL_FLASH_BRIEFLY);
  }
  void WakeOn(int fd) override;
  void ShowStatus(const std::string& text) override;
  void ShowName(const std::string& name) override;

 private:
  DescriptorWaker* WakerOf(const SDL_Event& e);
  void Handle(Machine& m, const SDL_Event& e, bool& gotInput);
  void HandleKeyDown(Machine& m, const SDL_KeyboardEvent& k, bool& gotInput);
  void HandleMouse(Machine& m, int x, int y);

  CommonOptions options_;
  WindowScreen screen_;
  bool sdlStarted_ = false;
  std::string name_, status_;  // the window's title: "NAME - Pavolin - STATUS"
  SDL_Event waited_{};       // the event Sleep woke for, not yet taken
  bool hasWaited_ = false;
  bool drained_ = false;     // a sleep ended without an event: there is none to take
  bool systemPointer_ = true;  // the desktop's pointer shows over the window
  uint8_t textScan_ = 0;       // the scan code of the key whose text comes next
  int altCode_ = -1;           // Alt+keypad digits typed so far
  uint16_t buttons_ = 0;
  // The modifiers as of the key event being handled (SDL's own state is
  // already that of the last event taken from the system).
  uint16_t mod_ = 0;
  std::vector<std::unique_ptr<DescriptorWaker>> wakers_;
};

// SDL falls back to a video driver that draws where nobody sees it when it
// finds no display (no DISPLAY or WAYLAND_DISPLAY): a show would play
// invisibly.  Such a driver is no window.
bool ShowsWindows(std::string& error) {
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
    if (name != invisible) continue;
    error = "no window can be shown here: SDL has only its \"" + name + "\" video driver, which draws where nobody sees it";
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      error += " (there is no display: DISPLAY and WAYLAND_DISPLAY are not set)";
    }
    return false;
  }
  return true;
}

bool WindowBackend::Start(std::string& error) {
  // The window's own pixels, updated rectangle by rectangle, rather than a
  // texture that is uploaded and drawn whole for every change.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  QuietenSystemLibraries();
  // Every window of the system has the player's class, which its desktop
  // entry names (StartupWMClass), so that the desktop shows it with that
  // entry's name and icon; a class the user sets in the environment wins.
  setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  if (!ShowsWindows(error)) return false;
  AdapterKind kind = AdapterKind::Vga;
  ParseAdapterKind(options_.adapter, kind);
  screen_.palette = PaletteFor(kind, options_.monoColor);
  screen_.requestedScale = options_.scale;
  screen_.aspect43 = options_.aspect != "square";
  if (!OpenWindowScreen(screen_, IsMonochromeAdapter(kind) ? 14 : 16, kTitle, error)) return false;
  SDL_StartTextInput();
  WakeOn(StopSignalFd());
  return true;
}

WindowBackend::~WindowBackend() {
  wakers_.clear();
  CloseWindowScreen(screen_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

void WindowBackend::Begin(Machine& m) { m.keyFlags = ShiftFlagsFor(uint16_t(SDL_GetModState()), m.keyFlags); }

bool WindowBackend::TakeInput(Machine& m) {
  EndRunOnStopSignal();
  bool got = false;
  if (hasWaited_) {
    hasWaited_ = false;
    Handle(m, waited_, got);
  } else if (drained_) {
    drained_ = false;  // the sleep that just ended found nothing
    return false;
  }
  drained_ = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(m, e, got);
  return got;
}

void WindowBackend::WakeOn(int fd) {
  Uint32 event = SDL_RegisterEvents(1);
  if (fd < 0 || event == Uint32(-1)) return;
  auto waker = std::make_unique<DescriptorWaker>(fd, event);
  if (waker->ok()) wakers_.push_back(std::move(waker));
}

void WindowBackend::ShowStatus(const std::string& text) {
  status_ = text;
  if (!screen_.window) return;
  std::string title = (name_.empty() ? "" : name_ + " - ") + kTitle + (status_.empty() ? "" : " - " + status_);
  SDL_SetWindowTitle(screen_.window, title.c_str());
}

void WindowBackend::ShowName(const std::string& name) {
  name_ = EscapeControls(name);
  ShowStatus(status_);
}

// The waker whose event this is; once the event is taken it may look
// again (what woke it is looked at by the loop whenever it takes input).
DescriptorWaker* WindowBackend::WakerOf(const SDL_Event& e) {
  for (auto& waker : wakers_) {
    if (e.type == waker->event()) return waker.get();
  }
  return nullptr;
}

void WindowBackend::Handle(Machine& m, const SDL_Event& e, bool& gotInput) {
  if (DescriptorWaker* waker = WakerOf(e)) {
    waker->Taken();
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      throw RunEnded{kClosedStatus};
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        mod_ = uint16_t(SDL_GetModState());
        m.keyFlags = ShiftFlagsFor(mod_, m.keyFlags);
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        screen_.valid = false;
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(m, e.key, gotInput);
      break;
    case SDL_KEYUP:
      mod_ = e.key.keysym.mod;
      m.keyFlags = ShiftFlagsFor(mod_, m.keyFlags);
      if (int typed = AltCodeTyped(altCode_, e.key.keysym.mod); typed >= 0) {
        TypeKey(m, 0, uint8_t(typed));
        altCode_ = -1;
        gotInput = true;
      }
      break;
    case SDL_TEXTINPUT: {
      if (CtrlHeld(mod_) || AltHeld(mod_)) break;  // the press was the key
      for (const PcKey& k : KeysForText(e.text.text, textScan_)) {
        TypeKey(m, k.scan, k.ch);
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

void WindowBackend::HandleKeyDown(Machine& m, const SDL_KeyboardEvent& k, bool& gotInput) {
  mod_ = k.keysym.mod;
  m.keyFlags = ShiftFlagsFor(mod_, m.keyFlags);
  if (CtrlHeld(mod_) && (k.keysym.sym == SDLK_c || k.keysym.scancode == SDL_SCANCODE_PAUSE)) {
    throw RunEnded{kBreakStatus};
  }
  KeyAction a = ActionForKeyDown(k.keysym.scancode, k.keysym.mod);
  switch (a.kind) {
    case KeyAction::Key:
      TypeKey(m, a.key.scan, a.key.ch);
      gotInput = true;
      break;
    case KeyAction::Text:
      textScan_ = a.scan;
      break;
    case KeyAction::KeypadDigit:
      altCode_ = AddAltDigit(altCode_, a.digit);
      break;
    case KeyAction::ToggleFullScreen:
      if (!k.repeat) ToggleFullScreen(screen_);
      break;
    case KeyAction::None:
      break;
  }
}

void WindowBackend::HandleMouse(Machine& m, int x, int y) {
  if (!m.mouse.installed) return;
  int row = 0, col = 0;
  CellAt(screen_, x, y, row, col);
  MouseMoved(m, col * 8, row * 8);
}

Presented WindowBackend::Present(const ScreenLook& look, const ScreenPhase& phase, bool mayWrite) {
  bool pointerShown = look.pointerShown;
  if (pointerShown == systemPointer_) {
    systemPointer_ = !pointerShown;  // the driver's pointer stands in for the desktop's
    SDL_ShowCursor(systemPointer_ ? SDL_ENABLE : SDL_DISABLE);
  }
  Presented p;
  ScreenLooks looks = LooksOf(look, phase);
  if (LooksToDraw(looks, screen_.valid ? &screen_.shown : nullptr, mayWrite, p)) PresentLooks(screen_, looks);
  return p;
}

void WindowBackend::Sleep(double seconds) {
  if (hasWaited_) return;
  int got = 0;
  if (std::isinf(seconds)) {
    got = SDL_WaitEvent(&waited_);
  } else {
    // SDL waits whole milliseconds: the rest is slept apart, so that a wait
    // ends when it is due rather than up to a millisecond late.
    double ms = std::min(std::max(seconds, 0.0) * 1000, 1e9);
    int whole = int(std::floor(ms));
    got = whole > 0 ? SDL_WaitEventTimeout(&waited_, whole) : SDL_PollEvent(&waited_);
    if (!got && ms > whole) {
      timespec rest{0, long((ms - whole) * 1e6)};
      nanosleep(&rest, nullptr);
      got = SDL_PollEvent(&waited_);
    }
  }
  hasWaited_ = got != 0;
  drained_ = got == 0;
}

int WindowBackend::RunChild(Machine& m, const ChildCommand& command,
                            const std::function<void()>& presentNow) {
  presentNow();
  // The child's window opens where this one is, as large, and this one
  // waits beneath it.
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(screen_.window, &x, &y);
  SDL_GetWindowSize(screen_.window, &w, &h);
  ChildProgram child = StartChild(m, command, std::string(kWindowDisplay), WindowPlaceFor(x, y, w, h));
  if (child.pid < 0) return EndChild(m, child, 0);
  pid_t pid = child.pid;
  int status = 0;
  bool quit = false;
  // What woke meanwhile is for the show, once the child is done.
  std::vector<DescriptorWaker*> woken;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    PassStopSignalOn(child);
    // The window stays alive while the child runs; what is typed into it
    // meanwhile is not for the show.
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, kChildPollMs)) {
      if (DescriptorWaker* waker = WakerOf(e)) woken.push_back(waker);
      quit = quit || e.type == SDL_QUIT;
      if (e.type == SDL_WINDOWEVENT) screen_.valid = false;
    }
    if (!screen_.valid) presentNow();
  }
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  for (DescriptorWaker* waker : woken) waker->Taken();
  hasWaited_ = false;
  int result = EndChild(m, child, status);  // its sound at the times it played, before the clock moves on
  presentNow();
  if (quit) throw RunEnded{kClosedStatus};
  return result;
}

}  // namespace

std::unique_ptr<Host> MakeWindowHost(const CommonOptions& options, std::unique_ptr<FeedPlayer> feed,
                                     std::unique_ptr<SpeakerOutput> sound) {
  auto backend = std::make_unique<WindowBackend>(options);
  std::string error;
  if (!backend->Start(error)) {
    std::cerr << "window: " << error << "\n";
    return nullptr;
  }
  return std::make_unique<RealTimeHost>(std::move(backend), std::move(feed), std::move(sound));
}

std::unique_ptr<Host> MakeWindowHost(const CommonOptions& options, std::unique_ptr<FeedPlayer> feed) {
  return MakeWindowHost(options, std::move(feed), SpeakerSound::Start());
}

}  // namespace pav
