// SPDX-License-Identifier: MIT
// The hot key in the input bytes, and the field's keys decoded from them.
#include "capture/keyinput.h"

#include <gtest/gtest.h>

namespace pav {
namespace {

// Checks hot-key search and field-key decoding on literal byte strings, with no terminal or
// terminfo: the forms and key strings are supplied by hand. Tables of cases drive the search and
// decoding tests, while the held-back tail and the lone Escape are checked step by step.
struct HotCase {
  const char* what;
  std::string terminfo, bytes;
  size_t at, size;
};

// A miss must leave the match at its defaults, npos and 0. Keys with further modifiers differ from
// a form in a single byte, such as "6" for "5", so they show that the whole form is compared.
TEST(KeyInputTest, HotKeyIsCtrlF9Only) {
  const size_t none = std::string::npos;
  const HotCase cases[] = {
      {"xterm form", "", "ab\x1b[20;5~cd", 2, 7},
      {"rxvt form", "", "\x1b[20^", 0, 5},
      {"terminfo form", "\x1b[99z", "x\x1b[99z", 1, 5},
      {"F9", "", "\x1b[20~", none, 0},
      {"Ctrl+Shift+F9", "", "\x1b[20;6~", none, 0},
      {"Alt+Ctrl+F9", "", "\x1b[20;7~", none, 0},
      {"Shift+F9 in rxvt", "", "\x1b[20$", none, 0},
      {"plain text", "", "20;5~", none, 0},
  };
  for (const HotCase& c : cases) {
    HotKeyMatch m = FindHotKey(HotKeyForms(c.terminfo), c.bytes);
    EXPECT_EQ(m.at, c.at) << c.what;
    EXPECT_EQ(m.size, c.size) << c.what;
  }
}

TEST(KeyInputTest, OnlyTheStartOfAHotKeyIsHeldBack) {
  std::vector<std::string> forms = HotKeyForms("");
  EXPECT_EQ(HotKeyTailLength(forms, "ab\x1b[20"), 4u);
  EXPECT_EQ(HotKeyTailLength(forms, "ab\x1b[20;5"), 6u);
  EXPECT_EQ(HotKeyTailLength(forms, "ab\x1b"), 0u);  // a lone Escape passes at once
  EXPECT_EQ(HotKeyTailLength(forms, "\x1b[A"), 0u);
  // A complete hot key leaves no tail, as only proper prefixes count.
  EXPECT_EQ(HotKeyTailLength(forms, "\x1b[20;5~"), 0u);
}

struct FieldKeyCase {
  const char* what;
  std::vector<std::string> chunks;  // read one after another
  std::vector<std::string> keys;    // feed names, or one character
};

// Text that is no key name stands for its first byte as a character; the cast keeps codes above
// 0x7F, such as 0x82, from turning negative.
PcKey Named(const std::string& k) {
  PcKey key = KeyFromName(k);
  return key.valid ? key : KeyForChar(uint8_t(k[0]));
}

TEST(KeyInputTest, FieldKeysAreDecodedAsTheTerminalFrontendDoes) {
  const FieldKeyCase cases[] = {
      {"xterm cursor key", {"\x1b[D"}, {"Left"}},
      {"application cursor key", {"\x1bOC"}, {"Right"}},
      {"terminfo string", {"\x1bq"}, {"Left"}},
      {"sequence split over reads", {"\x1b[", "D"}, {"Left"}},
      {"DEL is Backspace", {"\x7f"}, {"BSpace"}},
      {"UTF-8 to code page 437", {"\xc3\xa9", "\xe2\x96", "\x88"}, {"\x82", "\xdb"}},
      {"Enter", {"\r"}, {"Enter"}},
      {"Ctrl+F9", {"\x1b[20;5~"}, {"C-F9"}},
      {"Escape then a letter in another read", {"\x1b"}, {}},
  };
  for (const FieldKeyCase& c : cases) {
    // One reader serves all chunks of a case, so pending bytes carry over between reads, but a new
    // one per case keeps leftovers out of the next.
    KeyReader reader;
    reader.strings = {{"\x1bq", "KEY_LEFT"}};
    std::vector<PcKey> got;
    for (const std::string& chunk : c.chunks) {
      for (const PcKey& k : ReadFieldKeys(reader, chunk, false)) got.push_back(k);
    }
    // Must stop the test on a mismatch, since the loop below indexes the expected keys by the
    // count received.
    ASSERT_EQ(got.size(), c.keys.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      PcKey want = Named(c.keys[i]);
      EXPECT_EQ(got[i].scan, want.scan) << c.what;
      EXPECT_EQ(got[i].ch, want.ch) << c.what;
    }
  }
}

TEST(KeyInputTest, LoneEscapeIsTakenOnceTheDelayHasPassed) {
  KeyReader reader;
  EXPECT_TRUE(ReadFieldKeys(reader, "\x1b", false).empty());
  EXPECT_EQ(reader.pending, "\x1b");
  // No new bytes are needed: the call works on the pending Escape alone, and must empty it so that
  // it is not delivered twice.
  std::vector<PcKey> keys = ReadFieldKeys(reader, "", true);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].ch, 27);
  EXPECT_TRUE(reader.pending.empty());
}

}  // namespace
}  // namespace pav
