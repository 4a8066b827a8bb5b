// SPDX-License-Identifier: MIT
// Terminal input to PC keys: curses key names, xterm sequences curses did
// not know, Escape pairing for Alt, control characters, SGR mouse reports.
#include "frontends/terminal/keymap.h"

#include <gtest/gtest.h>

namespace pav {
namespace {

// What one curses name must come out as. The shift flag is a field of its own because the codes
// may not show it: KEY_LEFT and KEY_SLEFT both expect scan 75 and character 0 and differ in shift
// alone.
struct KeyCase {
  const char* name;
  int scan, ch;
  bool shift;
};

TEST(TerminalKeys, CursesNames) {
  // KEY_F(33) gives (33 - 1) % 12 + 1 = F9 and 32 / 12 = 2, the Ctrl entry of the modifier table,
  // hence scan 102. kRIT6 gives '6' - '1' = 5, Ctrl and Shift, hence the scan of kRIT5 with shift
  // set.
  const KeyCase cases[] = {
      {"KEY_UP", 72, 0, false},      {"KEY_DOWN", 80, 0, false},    {"KEY_LEFT", 75, 0, false},
      {"KEY_RIGHT", 77, 0, false},   {"KEY_HOME", 71, 0, false},    {"KEY_END", 79, 0, false},
      {"KEY_PPAGE", 73, 0, false},   {"KEY_NPAGE", 81, 0, false},   {"KEY_IC", 82, 0, false},
      {"KEY_DC", 83, 0, false},      {"KEY_BTAB", 15, 0, true},     {"KEY_BACKSPACE", 14, 8, false},
      {"KEY_ENTER", 28, 13, false},  {"KEY_F(1)", 59, 0, false},    {"KEY_F(10)", 68, 0, false},
      {"KEY_F(13)", 84, 0, true},    {"KEY_F(33)", 102, 0, false},  {"KEY_F(49)", 104, 0, false},
      {"KEY_SR", 72, 0, true},       {"KEY_SF", 80, 0, true},       {"KEY_SLEFT", 75, 0, true},
      {"KEY_SRIGHT", 77, 0, true},   {"KEY_SHOME", 71, 0, true},    {"KEY_SEND", 79, 0, true},
      {"KEY_SPREVIOUS", 73, 0, true}, {"KEY_SNEXT", 81, 0, true},   {"KEY_SIC", 82, 0, true},
      {"KEY_SDC", 83, 0, true},      {"kLFT5", 0x73, 0, false},     {"kRIT5", 0x74, 0, false},
      {"kUP5", 0x8D, 0, false},      {"kDN5", 0x91, 0, false},      {"kHOM5", 0x77, 0, false},
      {"kEND5", 0x75, 0, false},     {"kPRV5", 0x84, 0, false},     {"kNXT5", 0x76, 0, false},
      {"kRIT6", 0x74, 0, true},      {"kUP3", 0x98, 0, false},      {"kIC2", 82, 0, true},
      {"KEY_A1", 71, 0, false},      {"KEY_B2", 76, 0, false},      {"M-KEY_F(1)", 104, 0, false},
  };
  for (const KeyCase& c : cases) {
    PcKey k = KeyForCursesName(c.name);
    // Stops the test at the first invalid key, since its other fields would say nothing.
    ASSERT_TRUE(k.valid) << c.name;
    EXPECT_EQ(k.scan, c.scan) << c.name;
    EXPECT_EQ(k.ch, c.ch) << c.name;
    EXPECT_EQ(k.shift, c.shift) << c.name;
  }
  // Each is refused at another step: 64 is past the last function key number 63, 9 is past the
  // modifier digits 2-8, and ParseInt takes no empty number.
  for (const char* unknown : {"KEY_MOUSE", "KEY_F(64)", "kUP9", "kFOO5", "", "KEY_F()"}) {
    EXPECT_FALSE(KeyForCursesName(unknown).valid) << unknown;
  }
}

// Makes character items only, one per code point, so a test adds key codes itself with CodeItem. A
// NUL needs a string built with its length, because a plain literal would end at it.
std::vector<InputItem> Chars(const std::u32string& text) {
  std::vector<InputItem> items;
  for (char32_t c : text) items.push_back(CharItem(c));
  return items;
}

// Input and the exact keys it must give, in order; an empty list means the burst is consumed
// without a key.
struct BurstCase {
  const char* what;
  std::vector<InputItem> burst;
  std::vector<uint16_t> keys;  // scan << 8 | ch
};

TEST(TerminalKeys, Bursts) {
  // In the unknown sequence "99" and the final x are consumed together although no key matches, so
  // only q arrives. Ctrl+F9 is 20 for F9 and (5 - 1) & 7 = 4 for Ctrl. These words leave out
  // shift, so Shift+Left reads 0x4B00 just as Left would.
  const BurstCase cases[] = {
      {"letters", Chars(U"aA"), {0x1E61, 0x1E41}},
      {"Escape alone", Chars(U"\x1b"), {0x011B}},
      {"Escape twice", Chars(U"\x1b\x1b"), {0x011B, 0x011B}},
      {"Alt+x", Chars(U"\x1bx"), {0x2D00}},
      {"Alt+s then s", Chars(U"\x1bss"), {0x1F00, 0x1F73}},
      {"Ctrl+Right", Chars(U"\x1b[1;5C"), {0x7400}},
      {"Shift+Left", Chars(U"\x1b[1;2D"), {0x4B00}},
      {"Shift+Tab", Chars(U"\x1b[Z"), {0x0F00}},
      {"Shift+Ins", Chars(U"\x1b[2;2~"), {0x5200}},
      {"Alt+F1", Chars(U"\x1b[1;3P"), {0x6800}},
      {"Ctrl+F9", Chars(U"\x1b[20;5~"), {0x6600}},
      {"F5", Chars(U"\x1b[15~"), {0x3F00}},
      {"F1 SS3", Chars(U"\x1bOP"), {0x3B00}},
      {"Up SS3", Chars(U"\x1bOA"), {0x4800}},
      {"Alt+[ alone", Chars(U"\x1b["), {0x1A00}},
      {"Escape then code", {CharItem(0x1B), CodeItem("KEY_F(1)")}, {0x6800}},
      {"codes", {CodeItem("KEY_UP"), CodeItem("kRIT5")}, {0x4800, 0x7400}},
      {"controls", Chars(U"\x01\r\t\x7f\x08\x1a"), {0x1E01, 0x1C0D, 0x0F09, 0x0E08, 0x0E08, 0x2C1A}},
      {"Ctrl+Space", Chars(std::u32string(1, U'\0')), {0x0300}},
      {"code page 437 letters", Chars(U"\u00e9\u00c7\u2591"), {0x0082, 0x0080, 0x00B0}},
      {"unmappable", Chars(U"\u20ac"), {}},
      {"unknown sequence", Chars(U"\x1b[99xq"), {0x1071}},
  };
  for (const BurstCase& c : cases) {
    std::vector<uint16_t> got;
    // The overload without a state starts afresh, so no case can leave a paste open for the next.
    for (const InputEvent& e : DecodeInput(c.burst)) {
      ASSERT_EQ(e.kind, InputEvent::Key) << c.what;
      got.push_back(uint16_t(e.key.scan << 8 | e.key.ch));
    }
    EXPECT_EQ(got, c.keys) << c.what;
  }
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so need a void function.
// The shift check covers keys after the paste too, so cases here cannot include Shift keys.
std::vector<uint16_t> KeyWords(const std::vector<InputEvent>& events) {
  std::vector<uint16_t> words;
  for (const InputEvent& e : events) {
    EXPECT_EQ(e.kind, InputEvent::Key);
    EXPECT_FALSE(e.key.shift) << "no pasted key is a Shift key";
    words.push_back(uint16_t(e.key.scan << 8 | e.key.ch));
  }
  return words;
}

// Pasted text is typed, never taken for keys: its controls and sequences
// are dropped, its line ends are the line-feed key.
TEST(TerminalKeys, BracketedPaste) {
  // In "a sequence is text" only the Escape is lost and [1;3P is typed as five keys. After the end
  // marker Escape pairs again: Escape and f give 0x2100, Alt+f, with no character.
  const BurstCase cases[] = {
      {"text and digits", Chars(U"\x1b[200~a1.0\x1b[201~"), {0x1E61, 0x0231, 0x342E, 0x0B30}},
      {"line ends", Chars(U"\x1b[200~a\r\nb\nc\rd\x1b[201~"),
       {0x1E61, 0x1C0A, 0x3062, 0x1C0A, 0x2E63, 0x1C0A, 0x2064}},
      {"a tab", Chars(U"\x1b[200~\t\x1b[201~"), {0x0F09}},
      {"controls and Escape dropped", Chars(U"\x1b[200~\x03\x19\x1b" U"f\x7f\x1b[201~"), {0x2166}},
      {"a sequence is text", Chars(U"\x1b[200~\x1b[1;3P\x1b[201~"), {0x1A5B, 0x0231, 0x273B, 0x0433, 0x1950}},
      {"key codes dropped", {CharItem(0x1B), CharItem('['), CharItem('2'), CharItem('0'), CharItem('0'),
                             CharItem('~'), CodeItem("KEY_UP"), CharItem('z'), CharItem(0x1B),
                             CharItem('['), CharItem('2'), CharItem('0'), CharItem('1'), CharItem('~')},
       {0x2C7A}},
      {"keys again after it", Chars(U"\x1b[200~x\x1b[201~\x1b" U"f\r"), {0x2D78, 0x2100, 0x1C0D}},
      {"an end marker alone", Chars(U"\x1b[201~q"), {0x1071}},
  };
  for (const BurstCase& c : cases) EXPECT_EQ(KeyWords(DecodeInput(c.burst)), c.keys) << c.what;
}

TEST(TerminalKeys, APasteGoesOnAcrossBursts) {
  // Carries the paste through the calls below, so their order matters.
  DecodeState state;
  // The CR ends the burst and is held, so only a and b come out yet.
  EXPECT_EQ(KeyWords(DecodeInput(Chars(U"\x1b[200~ab\r"), state)), (std::vector<uint16_t>{0x1E61, 0x3062}));
  EXPECT_TRUE(state.inPaste);
  // The held CR goes in front and joins the LF. The last four characters match the start of the
  // six-character end marker and are held in turn.
  EXPECT_EQ(KeyWords(DecodeInput(Chars(U"\nc\x1b[20"), state)), (std::vector<uint16_t>{0x1C0A, 0x2E63}))
      << "CR LF split between bursts is one line end";
  EXPECT_EQ(KeyWords(DecodeInput(Chars(U"1~"), state)), std::vector<uint16_t>{});
  EXPECT_FALSE(state.inPaste) << "the end marker split between bursts";
  // Ctrl+C is dropped inside a paste, so a Break here shows that keys are commands again.
  std::vector<InputEvent> after = DecodeInput(Chars(U"\x03"), state);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].kind, InputEvent::Break);

  // Three characters of a possible marker are held until x differs from the expected 0. The Escape
  // is then dropped, and [, 2 and x are typed.
  DecodeState notTheEnd;
  DecodeInput(Chars(U"\x1b[200~\x1b[2"), notTheEnd);
  EXPECT_EQ(KeyWords(DecodeInput(Chars(U"x"), notTheEnd)), (std::vector<uint16_t>{0x1A5B, 0x0332, 0x2D78}))
      << "what looked like the end marker was text";
  EXPECT_TRUE(notTheEnd.inPaste);
}

TEST(TerminalKeys, BreakAndResize) {
  // Character 3 becomes Break before the control key table is asked, which would otherwise name it
  // C-c.
  std::vector<InputEvent> e = DecodeInput({CharItem(3), CodeItem("KEY_RESIZE")});
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].kind, InputEvent::Break);
  EXPECT_EQ(e[1].kind, InputEvent::Resize);
}

// Row comes before column here, while the report's text has the column first: "0;10;5" is row 5,
// column 10.
struct MouseCase {
  const char* what;
  std::vector<InputItem> burst;
  int row, col;
  uint16_t button;
  bool press, release;
};

TEST(TerminalKeys, SgrMouse) {
  // The code stands for the "ESC [" curses has already taken, so the report goes on with plain
  // characters after it.
  std::vector<InputItem> viaCurses = {CodeItem("KEY_MOUSE")};
  for (const InputItem& i : Chars(U"<2;7;3M")) viaCurses.push_back(i);
  // 17 & 3 = 1 picks the middle button, driver bit 4, and the 16 is ignored. 35 is motion (32)
  // with 3 for no button. 64 returns before the button is looked up, as its low bits 0 would
  // otherwise read as left.
  const MouseCase cases[] = {
      {"left press", Chars(U"\x1b[<0;10;5M"), 5, 10, 1, true, false},
      {"left release", Chars(U"\x1b[<0;10;5m"), 5, 10, 1, false, true},
      {"right press", Chars(U"\x1b[<2;1;1M"), 1, 1, 2, true, false},
      {"middle press with Ctrl", Chars(U"\x1b[<17;80;25M"), 25, 80, 4, true, false},
      {"drag with left", Chars(U"\x1b[<32;11;5M"), 5, 11, 1, false, false},
      {"move, none held", Chars(U"\x1b[<35;12;6M"), 6, 12, 0, false, false},
      {"wheel", Chars(U"\x1b[<64;3;4M"), 4, 3, 0, false, false},
      {"through curses", viaCurses, 3, 7, 2, true, false},
  };
  for (const MouseCase& c : cases) {
    std::vector<InputEvent> e = DecodeInput(c.burst);
    // Exactly one event also shows that no character of the report was left over to be typed as a
    // key.
    ASSERT_EQ(e.size(), 1u) << c.what;
    ASSERT_EQ(e[0].kind, InputEvent::Mouse) << c.what;
    EXPECT_EQ(e[0].mouse.row, c.row) << c.what;
    EXPECT_EQ(e[0].mouse.col, c.col) << c.what;
    EXPECT_EQ(e[0].mouse.button, c.button) << c.what;
    EXPECT_EQ(e[0].mouse.press, c.press) << c.what;
    EXPECT_EQ(e[0].mouse.release, c.release) << c.what;
  }
  // Two parameters, four, and a column of 0 where cells count from 1. Csi steps past the sequence
  // before parsing it, so a refused report types nothing either.
  for (const char32_t* bad : {U"\x1b[<0;10M", U"\x1b[<0;1;1;1M", U"\x1b[<0;0;5M"}) {
    EXPECT_TRUE(DecodeInput(Chars(bad)).empty());
  }
}

}  // namespace
}  // namespace pav
