// SPDX-License-Identifier: MIT
// The terminal backend's record: what it keeps between the loop's calls.
// terminal.cpp holds taking and giving back the terminal and running child
// programs; backend.cpp input, presenting and sleeping on the terminal.
// The clock, the frame slots, the blink and the feed are the real-time
// loop's (frontends/realtime.h).
#pragma once

#include <curses.h>
#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "frontends/options.h"
#include "frontends/realtime.h"
#include "frontends/terminal/encoder.h"
#include "frontends/terminal/keymap.h"
#include "machine/machine.h"

namespace pav {

class TerminalBackend : public DisplayBackend {
 public:
  explicit TerminalBackend(const CommonOptions& o) : options_(o) {}
  ~TerminalBackend() override { GiveBack(); }

  bool Start(std::string& error);
  void Begin(Machine& m) override { machine_ = &m; }
  LookOptions Look(const Machine& m) override;
  Presented Present(const ScreenLook& look, const ScreenPhase& phase, bool mayWrite) override;
  bool WantsFrame() const override { return !shown_.known || !geometry_.fits; }
  void Sleep(double seconds) override;
  bool TakeInput(Machine& m) override;
  int RunChild(Machine& m, const ChildCommand& command, const std::function<void()>& presentNow) override;
  void WakeOn(int fd) override { wakeFds_.push_back(fd); }
  void ShowStatus(const std::string& text) override;
  void Bell() override { Write("\a"); }

 private:
  void TakeBurst(Machine& m, bool& gotInput);
  void Apply(Machine& m, const InputEvent& e, bool& gotInput);
  void ApplyMouse(Machine& m, const MouseReport& r);
  [[noreturn]] void EndFromOutside(int sig);
  void CheckSignals();
  double WaitForRoom();
  void Measure();
  void Write(const std::string& bytes);
  std::string UndoBytes() const;
  void EnterModes();
  void GiveBack();
  void LeaveText();

  CommonOptions options_;
  SCREEN* screen_ = nullptr;
  int in_ = STDIN_FILENO, out_ = STDOUT_FILENO;
  termios saved_{};
  EncodeConfig config_;
  TermShown shown_;
  TermGeometry geometry_;
  Machine* machine_ = nullptr;
  bool pointerSeen_ = false; // the pointer is drawn once the mouse is used
  uint16_t buttons_ = 0;       // held on the terminal
  uint16_t burstPresses_ = 0;  // went down in the burst being applied
  bool leaveText_ = true;  // not when a program on this frontend is the parent
  std::vector<int> wakeFds_;  // Sleep wakes for these too
  std::string status_;        // the status line, "" for none
  DecodeState decode_;        // a paste going on from one burst to the next
};

}  // namespace pav
