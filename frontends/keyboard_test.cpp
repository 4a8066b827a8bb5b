// SPDX-License-Identifier: MIT
// Physical keys: presses with modifiers as BIOS scan codes and
// characters, text typed with the physical key's scan code, the keypad
// with Num Lock on and off, the frontend's own keys and the shift flags.
#include "frontends/keyboard.h"

#include <gtest/gtest.h>

#include "machine/machine.h"

namespace pav {
namespace {

// Table-driven checks of how a key press becomes what the emulated BIOS reads. A press goes
// through ActionForKeyDown, which either settles a scan code and character at once or answers
// Text, leaving the character to come from KeysForText with the scan code kept from the press. Alt
// with keypad digits takes another path: AddAltDigit builds up a code and AltCodeTyped gives it
// out once Alt is no longer held. The shift flags are checked apart from all of these. Cases are
// rows of local arrays, and most failure messages name the row's input.
constexpr uint16_t Letter(char c) { return uint16_t(kUsageA + (c - 'a')); }

TEST(KeyboardTest, PressesBecomeBiosKeys) {
  struct Case {
    uint16_t usage;
    uint16_t mod;
    KeyAction::Kind kind;
    // Compared only for the kinds that carry them: both for Key, the scan code alone for Text. The
    // zeros in rows of other kinds are fillers.
    uint8_t scan, ch;
  } cases[] = {
      {kUsageEnter, 0, KeyAction::Key, 0x1C, 0x0D},
      {kUsageKpEnter, 0, KeyAction::Key, 0x1C, 0x0D},
      {kUsageEscape, 0, KeyAction::Key, 0x01, 0x1B},
      {kUsageTab, kModLeftShift, KeyAction::Key, 0x0F, 0x00},
      {kUsageBackspace, 0, KeyAction::Key, 0x0E, 0x08},
      {kUsageRight, kModRightShift, KeyAction::Key, 0x4D, 0},
      {kUsageRight, kModLeftCtrl, KeyAction::Key, 0x74, 0},
      {kUsageHome, kModRightCtrl, KeyAction::Key, 0x77, 0},
      {kUsagePageDown, 0, KeyAction::Key, 0x51, 0},
      {kUsageDelete, 0, KeyAction::Key, 0x53, 0},
      {kUsageF1, 0, KeyAction::Key, 0x3B, 0},
      {kUsageF1, kModLeftAlt, KeyAction::Key, 0x68, 0},
      {kUsageF9, kModLeftCtrl, KeyAction::Key, 0x66, 0},
      {kUsageF10, kModLeftShift, KeyAction::Key, 0x5D, 0},
      {kUsageF12, 0, KeyAction::Key, 0x86, 0},
      {Letter('s'), kModLeftAlt, KeyAction::Key, 0x1F, 0},
      {Letter('x'), kModRightAlt, KeyAction::Key, 0x2D, 0},
      {kUsage1, kModLeftAlt, KeyAction::Key, 0x78, 0},
      {Letter('y'), kModLeftCtrl, KeyAction::Key, 0x15, 0x19},
      {kUsageA, kModLeftCtrl | kModLeftShift, KeyAction::Key, 0x1E, 0x01},
      {kUsageA, 0, KeyAction::Text, 0x1E, 0},
      {kUsageA, kModLeftShift, KeyAction::Text, 0x1E, 0},
      {Letter('q'), kModRightAlt | kModAltGr, KeyAction::Text, 0x10, 0},  // AltGr
      {kUsageSpace, 0, KeyAction::Text, 0x39, 0},
      {kUsageSlash, 0, KeyAction::Text, 0x35, 0},
      {kUsageKp7, 0, KeyAction::Key, 0x47, 0},             // Num Lock off: Home
      {kUsageKpPeriod, 0, KeyAction::Key, 0x53, 0},        // Del
      {kUsageKp2, kModLeftCtrl, KeyAction::Key, 0x91, 0},  // Ctrl+Down
      {kUsageKp7, kModNumLock, KeyAction::Text, 0x47, 0},  // types 7
      {kUsageKp7, kModNumLock | kModLeftShift, KeyAction::Key, 0x47, 0},
      {kUsageKp5, kModLeftAlt, KeyAction::KeypadDigit, 0, 0},
      {kUsageKpMinus, 0, KeyAction::Text, 0x4A, 0},
      {kUsageF11, 0, KeyAction::ToggleFullScreen, 0, 0},
      {kUsageEnter, kModLeftAlt, KeyAction::ToggleFullScreen, 0, 0},
      {kUsageLeftShift, kModLeftShift, KeyAction::None, 0, 0},
      {kUsageCapsLock, 0, KeyAction::None, 0, 0},
  };
  for (const Case& c : cases) {
    KeyAction a = ActionForKeyDown(c.usage, c.mod);
    // An assertion, not an expectation: the kind decides which fields of the action mean
    // something, so a wrong one ends the test before they are read.
    ASSERT_EQ(a.kind, c.kind) << "key " << c.usage << " mod " << c.mod;
    if (c.kind == KeyAction::Key) {
      EXPECT_EQ(a.key.scan, c.scan) << "key " << c.usage << " mod " << c.mod;
      EXPECT_EQ(a.key.ch, c.ch) << "key " << c.usage << " mod " << c.mod;
    } else if (c.kind == KeyAction::Text) {
      // Text keeps its scan code in the action itself, not in key, and has no character yet.
      EXPECT_EQ(a.scan, c.scan) << "key " << c.usage << " mod " << c.mod;
    }
  }
  // The table has no column for the digit, so its row for this press proves only the kind.
  EXPECT_EQ(ActionForKeyDown(kUsageKp5, kModLeftAlt).digit, 5);
}

TEST(KeyboardTest, AltWithKeypadDigitsTypesTheCodeWhenAltComesUp) {
  struct Case {
    std::vector<int> digits;
    // -1 means nothing is typed, which must stay distinct from character 0, the result of the
    // digits 2, 5, 6 (256 modulo 256).
    int typed;
  } cases[] = {
      {{}, -1},         // Alt alone types nothing
      {{6, 5}, 65},     // 'A'
      {{0, 0, 7}, 7},   // leading zeros count for nothing
      {{3, 0, 0}, 44},  // counted modulo 256
      {{2, 5, 6}, 0},
  };
  for (const Case& c : cases) {
    // -1 also stands for no digit so far, which is how Alt alone differs from Alt with a typed 0.
    int code = -1;
    // The digits 3, 0, 0 make 3, 30 and 300, and 300 - 256 = 44.
    for (int d : c.digits) code = AddAltDigit(code, d);
    EXPECT_EQ(AltCodeTyped(code, kModLeftAlt), -1) << "nothing while Alt is held";
    EXPECT_EQ(AltCodeTyped(code, 0), c.typed) << c.digits.size() << " digits";
  }
}

TEST(KeyboardTest, TextTypesCodePageCharactersWithThePressedKeysScanCode) {
  struct Case {
    const char* text;
    // The scan code of the pressed key, or 0 when no key is known. With 0, "ab" takes each
    // letter's own code, while the shade character, which has no key, keeps 0.
    uint8_t scan;
    std::vector<std::pair<uint8_t, uint8_t>> keys;  // scan, char
  } cases[] = {
      {"a", 0x1E, {{0x1E, 'a'}}},
      {"A", 0x1E, {{0x1E, 'A'}}},
      {"7", 0x47, {{0x47, '7'}}},
      {"@", 0x10, {{0x10, '@'}}},          // AltGr+Q on a German keyboard
      {"\xC3\xA9", 0x03, {{0x03, 0x82}}},  // é
      {"\xE2\x96\x91", 0, {{0, 0xB0}}},    // ░
      {"ab", 0, {{0x1E, 'a'}, {0x30, 'b'}}},
      {"\xE2\x82\xAC", 0x12, {}},  // € is not in code page 437
      {"\xC3", 0x12, {}},          // cut short
  };
  for (const Case& c : cases) {
    std::vector<PcKey> keys = KeysForText(c.text, c.scan);
    // Must stop the test on a mismatch, because the loop below indexes the expected keys by the
    // actual count.
    ASSERT_EQ(keys.size(), c.keys.size()) << c.text;
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].scan, c.keys[i].first) << c.text;
      EXPECT_EQ(keys[i].ch, c.keys[i].second) << c.text;
    }
  }
}

TEST(KeyboardTest, ShiftFlagsFollowTheModifiersAndKeepOtherBits) {
  EXPECT_EQ(ShiftFlagsFor(kModLeftShift, 0), kShiftLeft);
  EXPECT_EQ(ShiftFlagsFor(kModRightShift | kModLeftCtrl, 0), kShiftRight | kCtrl);
  // The second argument is the flags as they were; bit 0x80 follows no modifier here and must
  // survive.
  EXPECT_EQ(ShiftFlagsFor(kModRightAlt, 0x80), 0x80 | kAlt);
  // AltGr arrives as right Alt plus its own modifier and must not show as Alt.
  EXPECT_EQ(ShiftFlagsFor(kModRightAlt | kModAltGr, 0), 0);
  // The old left Shift and Alt are dropped because the modifiers no longer hold them; 0x60 is Num
  // Lock (0x20) with Caps Lock (0x40).
  EXPECT_EQ(ShiftFlagsFor(kModNumLock | kModCapsLock, kShiftLeft | kAlt), 0x60);
}

}  // namespace
}  // namespace pav
