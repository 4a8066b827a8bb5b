// The window's keys as the PC keyboard's.
//
// A key press arrives from SDL as a physical key (scancode) with the
// modifiers held; the characters it types arrive separately as text, in
// the user's keyboard layout.  Keys that type a character (letters,
// digits, punctuation, the space bar, the keypad's digits with Num Lock
// on and its operators) are therefore taken from the text, with the PC
// scan code of the physical key that was pressed; every other key, and
// every key pressed with Ctrl or Alt, is taken from the press through the
// machine's key tables (by the key's place on a US keyboard, as the BIOS
// does).  The right Alt key is Alt unless the layout uses it as AltGr.
// Alt with keypad digits types the character of that code when Alt comes
// up, as on the PC.  F11 and Alt+Enter belong to the window (full screen).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/keys.h"
#include "machine/machine.h"

namespace pav::window {

struct KeyAction {
  enum Kind {
    None,              // nothing for the program (a modifier, an unknown key)
    Key,               // type `key`
    Text,              // the text event that follows types it, with scan code `scan`
    KeypadDigit,       // Alt held: a digit of a character code
    ToggleFullScreen,
  } kind = None;
  PcKey key;
  uint8_t scan = 0;
  int digit = 0;
};

// Ctrl or Alt is held in the sense of the PC keyboard.
bool CtrlHeld(uint16_t mod);
bool AltHeld(uint16_t mod);

KeyAction ActionForKeyDown(SDL_Scancode code, uint16_t mod);
// The PC keys a text event types; the first with scan code `scan` (0: the
// US keyboard's key for the character).  Characters outside code page 437
// type nothing.
std::vector<PcKey> KeysForText(const std::string& utf8, uint8_t scan);
// The BIOS shift-flag byte with the modifiers held now (Shift left and
// right, Ctrl, Alt, Num Lock, Caps Lock); other bits kept.
uint8_t ShiftFlagsFor(uint16_t mod, uint8_t flags);

}  // namespace pav::window
