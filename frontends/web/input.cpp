// SPDX-License-Identifier: MIT
// Page events to machine input.
#include "frontends/web/input.h"

#include <string>

#include "frontends/keyboard.h"

namespace pav::web {

namespace {

// Applies one page event to the machine's keyboard or mouse state and tells whether it counts as
// input. Key and focus events refresh the shift flags first, even when they type nothing. Alt
// digits gather in altCode across key presses until a key release yields the finished character.
bool KeyDown(Machine& m, WebInput& in, const Event& e) {
  uint16_t mods = uint16_t(e.mods);
  m.keyFlags = ShiftFlagsFor(mods, m.keyFlags);
  KeyAction a = ActionForKeyDown(uint16_t(e.usage), mods);
  switch (a.kind) {
    case KeyAction::Key:
      TypeKey(m, a.key.scan, a.key.ch);
      return true;
    case KeyAction::Text: {
      bool typed = false;
      // The text may fill all 8 bytes without a closing zero, so the length is bounded.
      std::string text(e.text, strnlen(e.text, sizeof e.text));
      // TypeKey stands left of the || so that later keys are still typed after one has succeeded.
      for (const PcKey& k : KeysForText(text, a.scan)) typed = TypeKey(m, k.scan, k.ch) || typed;
      return typed;
    }
    case KeyAction::KeypadDigit:
      in.altCode = AddAltDigit(in.altCode, a.digit);
      return false;
    case KeyAction::ToggleFullScreen:
    case KeyAction::None:
      return false;
  }
  return false;
}

bool KeyUp(Machine& m, WebInput& in, const Event& e) {
  uint16_t mods = uint16_t(e.mods);
  m.keyFlags = ShiftFlagsFor(mods, m.keyFlags);
  int typed = AltCodeTyped(in.altCode, mods);
  if (typed < 0) return false;
  TypeKey(m, 0, uint8_t(typed));
  // Clears the gathered code so the next one starts afresh.
  in.altCode = -1;
  return true;
}

void MoveMouse(Machine& m, const window::Layout& layout, int x, int y) {
  int row = 0, col = 0;
  window::CellAt(layout, x, y, row, col);
  // A cell counts as 8 by 8 mouse units: column 10, row 5 becomes 80, 40.
  MouseMoved(m, col * 8, row * 8);
}

}  // namespace

bool TakeEvent(Machine& m, WebInput& in, const window::Layout& layout, const Event& e) {
  switch (e.type) {
    case kKeyDown:
      return KeyDown(m, in, e);
    case kKeyUp:
      return KeyUp(m, in, e);
    case kFocus:
      m.keyFlags = ShiftFlagsFor(uint16_t(e.mods), m.keyFlags);
      return false;
    case kMouseMove:
      if (!m.mouse.installed) return false;
      MoveMouse(m, layout, e.x, e.y);
      return true;
    case kMouseButtons:
      if (!m.mouse.installed) return false;
      MoveMouse(m, layout, e.x, e.y);
      in.buttons = uint16_t(e.buttons & 7);
      MouseButtons(m, in.buttons);
      return true;
    default:
      return false;
  }
}

}  // namespace pav::web
