// SPDX-License-Identifier: MIT
// The output guard: what it lets the model repeat (and that the model
// never spins on what it lets through), the modes it follows through every
// kind of sequence and across pieces, and the bytes that undo, resume,
// leave and set back those modes.
#include "capture/guard.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "capture/grab.h"
#include "capture/model.h"

namespace pav {
namespace {

std::string Guarded(OutputGuard& g, const std::string& bytes) {
  std::string out;
  GuardOutput(g, bytes, out);
  return out;
}

// The model of 5 x 20 (or another size) after the output, fed through a guard.
std::unique_ptr<ScreenModel> ModelAfter(const std::string& bytes, int rows = 5, int cols = 20) {
  auto m = MakeScreenModel(rows, cols);
  OutputGuard g;
  std::string fed = Guarded(g, bytes);
  FeedModel(*m, fed.data(), fed.size());
  return m;
}

std::string RowText(const ScreenModel& m, int row) {
  GrabbedScreen s = GrabModel(m);
  std::string text;
  for (int c = 0; c < m.cols; ++c) text += char(s.cells[size_t(row * kGrabColumns + c)] & 0xFF);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Whether the guarded output is fed within a generous time, in a process
// of its own (a model that spins cannot be stopped).
bool EndsInTime(const std::function<void()>& work) {
  pid_t pid = fork();
  if (pid == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  for (int i = 0; i < 1000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

bool FedInTime(const std::string& bytes, int rows = 5, int cols = 20) {
  return EndsInTime([&] { ModelAfter(bytes, rows, cols); });
}

struct RepeatCase {
  const char* what;
  std::string bytes;
  std::string row;  // row 1 after it (libvterm keeps a lone zero-width character in a cell: '?')
};

#define ZERO_WIDTH "\xe2\x80\x8b"

TEST(GuardTest, RepeatsOnlyWhatSurelyTakesOneCell) {
  const RepeatCase cases[] = {
      {"a letter", "a\x1b[3b", "aaaa"},
      {"a line", "\xe2\x94\x80\x1b[2b", "\xC4\xC4\xC4"},
      {"after a return", "ab\r\x1b[b", "bb"},
      {"parameters and a control inside", "x\x1b[2\x07;1b", "xxx"},
      {"nothing printed yet", "\x1b[b", ""},
      {"a zero-width character", ZERO_WIDTH "\x1b[b", "?"},
      {"a zero-width character after a return", "a\r" ZERO_WIDTH "\x1b[5b", "?"},
      {"a lone combining mark", "\xcc\x81\x1b[2b", "?"},
      {"a wide character up to the margin", "\x1b[1;16H\xe6\x94\x80\x1b[9b", "               ?"},
      {"a control inside the character", "\xe2\r\x1b[2b", "?"},  // U+FFFD, not repeated
      {"a byte the escape skipped", "a\x1b\xc3[b", "a"},
      {"a string's end, then the repeat", ZERO_WIDTH "\x1b]0;a\x07\x1b[b", "?"},
      {"the repeat inside a string", ZERO_WIDTH "\x1b]0;q\x1b[b", "?"},
      {"a string that only libvterm takes for text", ZERO_WIDTH "\x1b_a\x1b[2b", "aaa"},
      {"text after CAN", ZERO_WIDTH "\x1b[\x18" "a\x1b[b", "aa"},
      {"a repeat after intermediates", ZERO_WIDTH "\x1b#[b", "?"},
      {"an escape cut short by the repeat's", ZERO_WIDTH "\x1b\x1d\xc6\x1b[b5\x1b[b", "55"},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(FedInTime(c.bytes));
    EXPECT_EQ(RowText(*ModelAfter(c.bytes), 0), c.row);
  }
}

TEST(GuardTest, OutputTheGuardLetsThroughWhole) {
  const std::string plain = "plain text\r\n\x1b[1;31mred\x1b[0m \x1b]0;title\x07\x1b[?1049h";
  OutputGuard g;
  std::string out = Guarded(g, plain);
  // The SGRs get the hidden pen after them; all else passes as it came.
  EXPECT_EQ(out, "plain text\r\n\x1b[1;31m\x1b[10mred\x1b[0m\x1b[10m \x1b]0;title\x07\x1b[?1049h");
  OutputGuard pieces;
  std::string byPieces;
  for (char c : plain) GuardOutput(pieces, std::string(1, c), byPieces);
  EXPECT_EQ(byPieces, out);
}

// libvterm 0.1.4 takes them for characters of no width, and in insert
// mode one at the start of a row sends it out of bounds.
TEST(GuardTest, C1ControlsWrittenAsUtf8NeverReachTheModel) {
  EXPECT_TRUE(FedInTime("\x1b[4h\xc2\x80" "a\xc2\x9f" "b"));
  EXPECT_TRUE(FedInTime("\xc2\x1b[4h\x97" "0\xc2\x00\x97" "1", 1, 1));  // finished after an escape, a NUL
  for (size_t cut = 0; cut <= 8; ++cut) {
    SCOPED_TRACE(cut);
    std::string text = "x\xc2\x95y\xc2\xa0z\xc2";
    OutputGuard g;
    std::string out = Guarded(g, text.substr(0, cut));
    out += Guarded(g, text.substr(cut));
    out += Guarded(g, "\r");
    EXPECT_EQ(out, "xy\xc2\xa0z\xef\xbf\xbd\r");  // the unfinished one as U+FFFD
  }
}

TEST(GuardTest, AnOverlongSequenceNeverReachesTheModel) {
  OutputGuard g;
  std::string out = Guarded(g, "\x1b[" + std::string(5000, '1') + "\nb" + "ok");
  EXPECT_EQ(out, "\nok");
}

std::string Repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// libvterm 0.1.4 writes past its parameters from the 17th number on.
TEST(GuardTest, SequencesOfManyNumbersReachTheModelInPiecesItTakes) {
  const RepeatCase cases[] = {
      {"an SGR of many", "\x1b[" + Repeated("1;", 20) + "38;2;1;2;3;48;5;4;7mA", "A"},
      {"modes", "\x1b[?" + Repeated("25;", 20) + "1049hB", "B"},
      {"sub-parameters", "\x1b[" + Repeated("1:", 20) + "mC", "C"},
      {"anything else", "\x1b[" + Repeated("1;", 20) + "HD", "D"},
      {"after intermediates", "\x1b#[" + Repeated("1;", 20) + "HE", "E"},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(FedInTime(c.bytes));
    EXPECT_EQ(RowText(*ModelAfter(c.bytes), 0), c.row);
  }
  OutputGuard g;
  EXPECT_EQ(Guarded(g, "\x1b[" + Repeated("1;", 13) + "38;2;1;2;3m"),
            "\x1b[" + Repeated("1;", 12) + "1m\x1b[38;2;1;2;3m\x1b[10m");
  auto m = ModelAfter("\x1b[" + Repeated("4;", 14) + "1;38;2;255;255;85;48;5;1mX");
  EXPECT_EQ(PcCellOf(ModelCell(*m, 0, 0)), 0x4E58);
}

// libvterm 0.1.4 writes out of bounds for a wide character in a terminal
// of one column.
TEST(GuardTest, AWideCharacterInATerminalOfOneColumn) {
  EXPECT_TRUE(FedInTime("\xe4\xb8\xad\xe4\xb8\xad\x1b[3b", 3, 1));
  auto m = ModelAfter("\xe4\xb8\xad", 3, 1);
  EXPECT_EQ(m->cols, 1);
  EXPECT_EQ(GrabModel(*m).cells[0], 0x073F);  // a wide character, as in any terminal
}

// libvterm 0.1.4 keeps a scroll region past the rows of a screen resized
// smaller, and scrolls it out of bounds.
TEST(GuardTest, AResizeBelowTheScrollRegion) {
  EXPECT_TRUE(EndsInTime([] {
    auto m = MakeScreenModel(25, 80);
    std::string region = "\x1b[16;24r\x1b[11;1H";
    FeedModel(*m, region.data(), region.size());
    ResizeModel(*m, 13, 4);
    std::string lines = "123456789\r\n\n\n\x1b[M\x1b[L";
    FeedModel(*m, lines.data(), lines.size());
  }));
}

struct ModeCase {
  const char* what;
  std::vector<std::string> pieces;
  std::function<bool(const TerminalModes&)> holds;
};

TEST(GuardTest, FollowsTheModes) {
  const ModeCase cases[] = {
      {"cursor keys and keypad", {"\x1b[?1h\x1b="}, [](const TerminalModes& m) { return m.cursorKeys && m.keypad; }},
      {"keypad off", {"\x1b=\x1b>"}, [](const TerminalModes& m) { return !m.keypad; }},
      {"mouse and its encoding", {"\x1b[?1002;1006h"}, [](const TerminalModes& m) { return m.mouse == 0x48; }},
      {"cut across pieces", {"\x1b", "[?10", "00h"}, [](const TerminalModes& m) { return m.mouse == 0x02; }},
      {"CAN ends it", {"\x1b[?10\x18" "00h"}, [](const TerminalModes& m) { return m.mouse == 0; }},
      {"after a title", {"\x1b]0;x\x07\x1b[?25l"}, [](const TerminalModes& m) { return m.cursorHidden; }},
      {"ESC ends a string", {"\x1b]0;x\x1b[?2004h"}, [](const TerminalModes& m) { return m.paste; }},
      {"a mode inside a string is none", {"\x1bPq?1004h\x1b\\"}, [](const TerminalModes& m) { return !m.focus; }},
      {"the alternate screen", {"\x1b[?1049h"}, [](const TerminalModes& m) { return m.altScreen; }},
      {"and back", {"\x1b[?1049h\x1b[?1049l"}, [](const TerminalModes& m) { return !m.altScreen; }},
      {"origin mode in a region", {"\x1b[5;20r\x1b[?6h"},
       [](const TerminalModes& m) { return m.cursor.origin && m.top == 5 && m.bottom == 20; }},
      {"a region of one row is none", {"\x1b[5;20r\x1b[7;7r"}, [](const TerminalModes& m) { return m.top == 5; }},
      {"the region reset", {"\x1b[5;20r\x1b[r"}, [](const TerminalModes& m) { return m.top == 0 && m.bottom == 0; }},
      {"insert mode", {"\x1b[4h"}, [](const TerminalModes& m) { return m.insert; }},
      {"line drawing in G0", {"\x1b(0"}, [](const TerminalModes& m) { return m.cursor.g0 == "0"; }},
      {"G1 in use", {"\x1b)0\x0e"}, [](const TerminalModes& m) { return m.cursor.shifted && m.cursor.g1 == "0"; }},
      {"DECRC restores", {"\x1b" "7\x1b(0\x1b[?6h\x1b" "8"},
       [](const TerminalModes& m) { return m.cursor.g0 == "B" && !m.cursor.origin; }},
      {"the alternate screen saves the cursor's modes", {"\x1b[?1049h\x1b(0\x1b[?1049l"},
       [](const TerminalModes& m) { return m.cursor.g0 == "B"; }},
      {"a reset", {"\x1b[?1h\x1b[?1000h\x1b(0\x1b" "c"}, [](const TerminalModes& m) { return m == TerminalModes{}; }},
      {"a soft reset", {"\x1b[4h\x1b[?6h\x1b[!p"}, [](const TerminalModes& m) { return !m.insert && !m.cursor.origin; }},
      {"hidden", {"\x1b[31;8m"}, [](const TerminalModes& m) { return m.cursor.conceal; }},
      {"a colour numbered 8 is no hiding", {"\x1b[38;5;8;48;2;8;8;8m"}, [](const TerminalModes& m) { return !m.cursor.conceal; }},
      {"nor in sub-parameters", {"\x1b[38:5:8m"}, [](const TerminalModes& m) { return !m.cursor.conceal; }},
      {"shown again", {"\x1b[8m\x1b[28m"}, [](const TerminalModes& m) { return !m.cursor.conceal; }},
      {"reset by SGR 0", {"\x1b[8m\x1b[m"}, [](const TerminalModes& m) { return !m.cursor.conceal; }},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    OutputGuard g;
    for (const std::string& piece : c.pieces) Guarded(g, piece);
    EXPECT_TRUE(c.holds(g.modes));
  }
}

// Outputs that switch on every mode that is given back.
const char* const kEveryMode[] = {
    "\x1b[?1h\x1b=\x1b[?1000;1002;1003;1006h\x1b[?1004h\x1b[?2004h",
    "\x1b[?1049h\x1b[?25l\x1b[?5h",
    "\x1b[3;10r\x1b[?6h\x1b[4h\x1b(0\x0e",
    "\x1b[?9;1005;1015;1016h",
};

TEST(GuardTest, UndoGivesTheTerminalsDefaultsAndResumeTakesTheModesAgain) {
  for (const char* output : kEveryMode) {
    SCOPED_TRACE(output);
    OutputGuard g;
    Guarded(g, output);
    TerminalModes before = g.modes;
    Guarded(g, UndoModesBytes(before));
    TerminalModes undone = g.modes;
    EXPECT_EQ(undone.mouse, 0);
    EXPECT_FALSE(undone.cursorKeys || undone.keypad || undone.focus || undone.paste);
    EXPECT_FALSE(undone.altScreen || undone.cursorHidden || undone.reverse || undone.insert);
    EXPECT_FALSE(undone.cursor.origin || undone.cursor.shifted);
    EXPECT_EQ(undone.cursor.g0, "B");
    EXPECT_EQ(undone.top, 0);
    Guarded(g, ResumeModesBytes(before));
    g.modes.saved = before.saved;
    EXPECT_EQ(g.modes, before);
  }
}

TEST(GuardTest, TheBoxIsDrawnInKnownModesAndTheyAreSetBack) {
  OutputGuard g;
  std::string program = "\x1b[5;20r\x1b[?6h\x1b[4h\x1b(0\x1b[3;4H";  // row 7, column 4
  Guarded(g, program);
  TerminalModes modes = g.modes;
  Guarded(g, KnownModesBytes(modes));
  EXPECT_FALSE(g.modes.cursor.origin || g.modes.insert);
  EXPECT_EQ(g.modes.cursor.g0, "B");
  Guarded(g, SetBackModesBytes(modes, 6, 3));
  EXPECT_EQ(g.modes, modes);
  // In the model: the box's row lands at the top, unshifted and spelled
  // out; the command's next character where its cursor was, in its modes.
  auto m = MakeScreenModel(25, 80);
  std::string bytes = program + "ax" + KnownModesBytes(modes) + "\x1b[1;1Hlabel" +
                      SetBackModesBytes(modes, 6, 3) + "q";
  OutputGuard feed;
  std::string fed = Guarded(feed, bytes);
  FeedModel(*m, fed.data(), fed.size());
  EXPECT_EQ(RowText(*m, 0), "label");
  EXPECT_EQ(RowText(*m, 6), "   \xC4\xB1\xB3");  // q as a line, pushing a and x (drawn as line drawing) right
}

TEST(GuardTest, TmuxShowsNoReverseScreenAndClearsOnTheColumnSwitch) {
  OutputGuard g;
  g.outer = OuterTerminal::Tmux;
  EXPECT_EQ(Guarded(g, "\x1b[?5;1h"), "\x1b[?1h");
  EXPECT_FALSE(g.modes.reverse);
  EXPECT_TRUE(g.modes.cursorKeys);
  EXPECT_EQ(Guarded(g, "\x1b[?3l"), "\x1b[H\x1b[2J");
  OutputGuard x;
  EXPECT_EQ(Guarded(x, "\x1b[?5;3h"), "\x1b[?5;3h");
  EXPECT_TRUE(x.modes.reverse);
}

TEST(GuardTest, TheOuterTerminalIsTmuxInsideTmux) {
  EXPECT_EQ(OuterTerminalOf("xterm-256color", "/tmp/tmux-1/default,1,0"), OuterTerminal::Tmux);
  EXPECT_EQ(OuterTerminalOf("tmux-256color", nullptr), OuterTerminal::Tmux);
  EXPECT_EQ(OuterTerminalOf("xterm-256color", nullptr), OuterTerminal::Xterm);
  EXPECT_EQ(OuterTerminalOf(nullptr, ""), OuterTerminal::Xterm);
}

}  // namespace
}  // namespace pav
