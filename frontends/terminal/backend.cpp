// SPDX-License-Identifier: MIT
// The terminal backend's part of the loop: a frame is written as the bytes
// that bring the terminal to it, sleeping is ppoll on the terminal, and
// input is what curses decodes, with Ctrl+C, Ctrl+Z and resizes.  A
// terminal too small for the screen holds the show until it is enlarged.
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cmath>

#include "frontends/terminal/cursesinput.h"
#include "frontends/terminal/host.h"
#include "frontends/terminal/tty.h"

namespace pav {

// A run ended from outside leaves the terminal exactly as it was before,
// without the show's text.
void TerminalBackend::EndFromOutside(int sig) {
  leaveText_ = false;
  throw RunEnded{128 + sig};
}

void TerminalBackend::CheckSignals() {
  if (int sig = TakeStopSignal()) EndFromOutside(sig);
}

bool TerminalBackend::TakeInput(Machine& m) {
  bool got = false;
  CheckSignals();
  if (TakeResumed()) {  // stopped and gone on: repaint, the size may be new
    Measure();
    ForgetShown(shown_);
  }
  TakeBurst(m, got);
  return got;
}

void TerminalBackend::TakeBurst(Machine& m, bool& gotInput) {
  burstPresses_ = 0;
  for (const InputEvent& e : DecodeInput(ReadCursesBurst(stdscr), decode_)) Apply(m, e, gotInput);
}

void TerminalBackend::Apply(Machine& m, const InputEvent& e, bool& gotInput) {
  switch (e.kind) {
    case InputEvent::Key:
      m.keyFlags = uint8_t((m.keyFlags & ~(kShiftLeft | kShiftRight)) | (e.key.shift ? kShiftLeft : 0));
      TypeKey(m, e.key.scan, e.key.ch);
      gotInput = true;
      break;
    case InputEvent::Mouse:
      if (!m.mouse.installed) break;
      ApplyMouse(m, e.mouse);
      gotInput = true;
      break;
    case InputEvent::Break:  // Ctrl+C, as a SIGINT would
      EndFromOutside(SIGINT);
    case InputEvent::Resize:
      refresh();  // curses redraws its own idea of the screen first
      Measure();
      ForgetShown(shown_);
      break;
  }
}

void TerminalBackend::ApplyMouse(Machine& m, const MouseReport& r) {
  int row = std::clamp(r.row - 1 - geometry_.top, 0, kScreenRows - 1);
  int col = std::clamp(r.col - 1 - geometry_.left, 0, kScreenColumns - 1);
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

LookOptions TerminalBackend::Look(const Machine& m) {
  LookOptions o = LookFor(m);
  o.ice = options_.ice;
  o.pointer = pointerSeen_;
  return o;
}

Presented TerminalBackend::Present(const ScreenLook& look, const ScreenPhase& phase, bool mayWrite) {
  Presented p;
  if (!geometry_.fits) p.heldSeconds = WaitForRoom();
  TermFrame frame = FrameOfLook(look, phase.blinkOn);
  p.blinks = frame.anyBlink;
  if (!mayWrite) {
    p.pending = FrameDiffers(shown_, frame, geometry_);
    return p;
  }
  std::string bytes = EncodeFrame(shown_, frame, geometry_, config_);
  if (bytes.empty()) return p;
  Write(bytes);
  // A frame that repainted or reached the last row may have covered it.
  if (!status_.empty()) Write(EncodeStatusLine(geometry_, config_, status_));
  p.wrote = true;
  return p;
}

void TerminalBackend::ShowStatus(const std::string& text) {
  status_ = text;
  if (text.empty()) {
    ForgetShown(shown_);  // the next frame paints over the line
  } else {
    Write(EncodeStatusLine(geometry_, config_, status_));
  }
}

// The show waits, its clock held, until the terminal is large enough; the
// seconds it waited.
double TerminalBackend::WaitForRoom() {
  double from = SteadySeconds();
  while (!geometry_.fits) {
    Write(EncodeTooSmall(shown_, geometry_, config_));
    Sleep(kNever);
    bool got = false;
    CheckSignals();
    if (machine_) TakeBurst(*machine_, got);
  }
  return SteadySeconds() - from;
}

void TerminalBackend::Sleep(double seconds) {
  std::vector<pollfd> fds{{in_, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
  for (int fd : wakeFds_) fds.push_back({fd, POLLIN, 0});
  if (std::isinf(seconds)) {
    ppoll(fds.data(), fds.size(), nullptr, nullptr);
    return;
  }
  double whole = std::floor(seconds);
  timespec ts{time_t(whole), long(std::ceil((seconds - whole) * 1e9))};
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec++;
    ts.tv_nsec -= 1000000000L;
  }
  ppoll(fds.data(), fds.size(), &ts, nullptr);
}

}  // namespace pav
