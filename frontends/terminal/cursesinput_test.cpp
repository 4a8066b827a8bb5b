// SPDX-License-Identifier: MIT
// What terminals send, read through curses on a pseudo-terminal with the
// terminal types' own descriptions and decoded into PC keys: modified keys
// arrive as the same PC key whether curses knows them by name (kRIT5 on
// xterm) or not at all (screen), Escape pairs with the next key as Alt,
// UTF-8 becomes code page 437.
#include "frontends/terminal/cursesinput.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <string>
#include <thread>


namespace pav {
namespace {

// A curses screen whose terminal is the slave side of a pseudo-terminal;
// the test types into the master side.
class PtyScreen {
 public:
  explicit PtyScreen(const char* term) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    fcntl(master_, F_SETFL, O_NONBLOCK);
    in_ = fdopen(dup(slave_), "r");
    out_ = fdopen(dup(slave_), "w");
    screen_ = newterm(term, out_, in_);
    if (!screen_) return;
    set_term(screen_);
    TakeCursesInputModes(stdscr);
  }
  ~PtyScreen() {
    if (screen_) {
      endwin();
      delscreen(screen_);
    }
    if (in_) fclose(in_);
    if (out_) fclose(out_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return screen_ != nullptr; }

  std::vector<InputEvent> Type(const std::string& bytes) {
    Drain();
    if (write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) return {};
    // The pseudo-terminal passes the bytes on in its own time: a busy
    // machine can take a while.
    pollfd p{slave_, POLLIN, 0};
    poll(&p, 1, 20000);
    if (bytes == "\x1b") std::this_thread::sleep_for(std::chrono::milliseconds(40));
    return DecodeInput(ReadCursesBurst(stdscr));
  }

 private:
  void Drain() {  // what curses wrote to the terminal
    char buf[4096];
    while (read(master_, buf, sizeof buf) > 0) {
    }
  }
  int master_ = -1, slave_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  SCREEN* screen_ = nullptr;
};

struct Typed {
  const char* what;
  const char* bytes;
  uint16_t key;  // scan << 8 | character
  bool shift;
};

const Typed kTyped[] = {
    {"Up (application mode)", "\x1bOA", 0x4800, false},
    {"Up", "\x1b[A", 0x4800, false},
    {"F1", "\x1bOP", 0x3B00, false},
    {"F10", "\x1b[21~", 0x4400, false},
    {"PgDn", "\x1b[6~", 0x5100, false},
    {"Del", "\x1b[3~", 0x5300, false},
    {"Shift+Right", "\x1b[1;2C", 0x4D00, true},
    {"Shift+Home", "\x1b[1;2H", 0x4700, true},
    {"Ctrl+Right", "\x1b[1;5C", 0x7400, false},
    {"Ctrl+PgUp", "\x1b[5;5~", 0x8400, false},
    {"Shift+Ins", "\x1b[2;2~", 0x5200, true},
    {"Shift+Tab", "\x1b[Z", 0x0F00, true},
    {"Alt+F1", "\x1b[1;3P", 0x6800, false},
    {"Ctrl+F9", "\x1b[20;5~", 0x6600, false},
    {"Alt+x", "\x1bx", 0x2D00, false},
    {"Ctrl+A", "\x01", 0x1E01, false},
    {"Backspace", "\x7f", 0x0E08, false},
    {"Enter", "\r", 0x1C0D, false},
    {"Escape", "\x1b", 0x011B, false},
    {"e acute", "\xc3\xa9", 0x0082, false},
};

class CursesInput : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }
  std::string previous_;
};

TEST_P(CursesInput, TerminalSequencesBecomePcKeys) {
  PtyScreen screen(GetParam());
  if (!screen.ok()) GTEST_SKIP() << "no description of " << GetParam();
  for (const Typed& t : kTyped) {
    std::vector<InputEvent> events = screen.Type(t.bytes);
    ASSERT_EQ(events.size(), 1u) << t.what;
    ASSERT_EQ(events[0].kind, InputEvent::Key) << t.what;
    EXPECT_EQ(uint16_t(events[0].key.scan << 8 | events[0].key.ch), t.key) << t.what;
    EXPECT_EQ(events[0].key.shift, t.shift) << t.what;
  }
  std::vector<InputEvent> mouse = screen.Type("\x1b[<0;5;3M");
  ASSERT_EQ(mouse.size(), 1u);
  EXPECT_EQ(mouse[0].kind, InputEvent::Mouse);
  EXPECT_EQ(mouse[0].mouse.col, 5);
  EXPECT_TRUE(mouse[0].mouse.press);
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, CursesInput,
                         testing::Values("xterm-256color", "tmux-256color", "screen", "xterm"));

}  // namespace
}  // namespace pav
