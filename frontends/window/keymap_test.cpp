// The window's keys: presses with modifiers as BIOS scan codes and
// characters, text typed with the physical key's scan code, the keypad
// with Num Lock on and off, the window's own keys and the shift flags.
#include "frontends/window/keymap.h"

#include <gtest/gtest.h>

namespace pav::window {
namespace {

// Each row is one key press, and its kind decides which columns are compared. Key rows check scan
// and ch. Text rows check only scan, since the character of a text key arrives separately as typed
// text. For the other kinds the zeros in scan and ch are fillers.
TEST(KeymapTest, PressesBecomeBiosKeys) {
  struct Case {
    SDL_Scancode code;
    uint16_t mod;
    KeyAction::Kind kind;
    // In a Key row a ch of 0 is a real expectation: the key has a scan code but no character, as
    // with the arrows, the function keys and Alt+letter.
    uint8_t scan, ch;
  } cases[] = {
      {SDL_SCANCODE_RETURN, 0, KeyAction::Key, 0x1C, 0x0D},
      {SDL_SCANCODE_KP_ENTER, 0, KeyAction::Key, 0x1C, 0x0D},
      {SDL_SCANCODE_ESCAPE, 0, KeyAction::Key, 0x01, 0x1B},
      {SDL_SCANCODE_TAB, KMOD_LSHIFT, KeyAction::Key, 0x0F, 0x00},
      {SDL_SCANCODE_BACKSPACE, 0, KeyAction::Key, 0x0E, 0x08},
      {SDL_SCANCODE_RIGHT, KMOD_RSHIFT, KeyAction::Key, 0x4D, 0},
      {SDL_SCANCODE_RIGHT, KMOD_LCTRL, KeyAction::Key, 0x74, 0},
      {SDL_SCANCODE_HOME, KMOD_RCTRL, KeyAction::Key, 0x77, 0},
      {SDL_SCANCODE_PAGEDOWN, 0, KeyAction::Key, 0x51, 0},
      {SDL_SCANCODE_DELETE, 0, KeyAction::Key, 0x53, 0},
      {SDL_SCANCODE_F1, 0, KeyAction::Key, 0x3B, 0},
      {SDL_SCANCODE_F1, KMOD_LALT, KeyAction::Key, 0x68, 0},
      {SDL_SCANCODE_F9, KMOD_LCTRL, KeyAction::Key, 0x66, 0},
      {SDL_SCANCODE_F10, KMOD_LSHIFT, KeyAction::Key, 0x5D, 0},
      {SDL_SCANCODE_F12, 0, KeyAction::Key, 0x86, 0},
      {SDL_SCANCODE_S, KMOD_LALT, KeyAction::Key, 0x1F, 0},
      {SDL_SCANCODE_X, KMOD_RALT, KeyAction::Key, 0x2D, 0},
      {SDL_SCANCODE_1, KMOD_LALT, KeyAction::Key, 0x78, 0},
      {SDL_SCANCODE_Y, KMOD_LCTRL, KeyAction::Key, 0x15, 0x19},
      {SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LSHIFT, KeyAction::Key, 0x1E, 0x01},
      {SDL_SCANCODE_A, 0, KeyAction::Text, 0x1E, 0},
      {SDL_SCANCODE_A, KMOD_LSHIFT, KeyAction::Text, 0x1E, 0},
      {SDL_SCANCODE_Q, KMOD_RALT | KMOD_MODE, KeyAction::Text, 0x10, 0},  // AltGr
      {SDL_SCANCODE_SPACE, 0, KeyAction::Text, 0x39, 0},
      {SDL_SCANCODE_SLASH, 0, KeyAction::Text, 0x35, 0},
      {SDL_SCANCODE_KP_7, 0, KeyAction::Key, 0x47, 0},          // Num Lock off: Home
      {SDL_SCANCODE_KP_PERIOD, 0, KeyAction::Key, 0x53, 0},     // Del
      {SDL_SCANCODE_KP_2, KMOD_LCTRL, KeyAction::Key, 0x91, 0}, // Ctrl+Down
      {SDL_SCANCODE_KP_7, KMOD_NUM, KeyAction::Text, 0x47, 0},  // types 7
      {SDL_SCANCODE_KP_7, KMOD_NUM | KMOD_LSHIFT, KeyAction::Key, 0x47, 0},
      {SDL_SCANCODE_KP_5, KMOD_LALT, KeyAction::KeypadDigit, 0, 0},
      {SDL_SCANCODE_KP_MINUS, 0, KeyAction::Text, 0x4A, 0},
      {SDL_SCANCODE_F11, 0, KeyAction::ToggleFullScreen, 0, 0},
      {SDL_SCANCODE_RETURN, KMOD_LALT, KeyAction::ToggleFullScreen, 0, 0},
      {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, KeyAction::None, 0, 0},
      {SDL_SCANCODE_CAPSLOCK, 0, KeyAction::None, 0, 0},
  };
  for (const Case& c : cases) {
    KeyAction a = ActionForKeyDown(c.code, c.mod);
    const char* name = SDL_GetScancodeName(c.code);
    // A wrong kind ends the whole test here, because the kind selects the fields that are
    // meaningful below.
    ASSERT_EQ(a.kind, c.kind) << name << " mod " << c.mod;
    if (c.kind == KeyAction::Key) {
      EXPECT_EQ(a.key.scan, c.scan) << name << " mod " << c.mod;
      EXPECT_EQ(a.key.ch, c.ch) << name << " mod " << c.mod;
    } else if (c.kind == KeyAction::Text) {
      EXPECT_EQ(a.scan, c.scan) << name << " mod " << c.mod;
    }
  }
  // The table has no column for the digit, so the value carried by Alt+keypad 5 is checked on its
  // own.
  EXPECT_EQ(ActionForKeyDown(SDL_SCANCODE_KP_5, KMOD_LALT).digit, 5);
}

// The text is UTF-8 and the result is code page 437, so the two bytes of é become the single
// character 0x82. Text that has no such character, or that ends inside a sequence, must give no
// keys at all.
TEST(KeymapTest, TextTypesCodePageCharactersWithThePressedKeysScanCode) {
  struct Case {
    const char* text;
    // The scan code handed in with the text. A single character keeps it, even where the character
    // belongs to another key, as @ typed with Q. With 0, a and b get the scan codes of their own
    // keys, while ░ stays at 0.
    uint8_t scan;
    std::vector<std::pair<uint8_t, uint8_t>> keys;  // scan, char
  } cases[] = {
      {"a", 0x1E, {{0x1E, 'a'}}},
      {"A", 0x1E, {{0x1E, 'A'}}},
      {"7", 0x47, {{0x47, '7'}}},
      {"@", 0x10, {{0x10, '@'}}},           // AltGr+Q on a German keyboard
      {"\xC3\xA9", 0x03, {{0x03, 0x82}}},   // é
      {"\xE2\x96\x91", 0, {{0, 0xB0}}},     // ░
      {"ab", 0, {{0x1E, 'a'}, {0x30, 'b'}}},
      {"\xE2\x82\xAC", 0x12, {}},           // € is not in code page 437
      {"\xC3", 0x12, {}},                   // cut short
  };
  for (const Case& c : cases) {
    std::vector<PcKey> keys = KeysForText(c.text, c.scan);
    // The sizes must agree before the loop uses one index for both lists. For the rows with an
    // empty list this is the entire check.
    ASSERT_EQ(keys.size(), c.keys.size()) << c.text;
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].scan, c.keys[i].first) << c.text;
      EXPECT_EQ(keys[i].ch, c.keys[i].second) << c.text;
    }
  }
}

// The second argument is the flag byte as it was before. Bits that stand for modifiers are set
// anew from the first argument, and the others pass through.
TEST(KeymapTest, ShiftFlagsFollowTheModifiersAndKeepOtherBits) {
  EXPECT_EQ(ShiftFlagsFor(KMOD_LSHIFT, 0), kShiftLeft);
  EXPECT_EQ(ShiftFlagsFor(KMOD_RSHIFT | KMOD_LCTRL, 0), kShiftRight | kCtrl);
  EXPECT_EQ(ShiftFlagsFor(KMOD_RALT, 0x80), 0x80 | kAlt);
  // Right Alt together with KMOD_MODE is AltGr, which selects characters and so must not appear as
  // Alt.
  EXPECT_EQ(ShiftFlagsFor(KMOD_RALT | KMOD_MODE, 0), 0);
  // Left Shift and Alt were set before but are not held now, so both are cleared. What remains is
  // Num Lock and Caps Lock, together 0x60.
  EXPECT_EQ(ShiftFlagsFor(KMOD_NUM | KMOD_CAPS, kShiftLeft | kAlt), 0x60);
}

}  // namespace
}  // namespace pav::window
