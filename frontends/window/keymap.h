// SPDX-License-Identifier: MIT
// The window's keys: SDL's key presses and modifiers through the key table
// of frontends/keyboard.h (SDL's scancodes are the keys' USB HID usages, and
// its modifier bits are the table's own).  F11 and Alt+Enter belong to the
// window (full screen).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "frontends/keyboard.h"

namespace pav::window {

static_assert(SDL_SCANCODE_A == kUsageA && SDL_SCANCODE_F12 == kUsageF12 &&
              SDL_SCANCODE_KP_0 == kUsageKp0 &&
              SDL_SCANCODE_NONUSBACKSLASH == kUsageNonUsBackslash);
static_assert(KMOD_LSHIFT == kModLeftShift && KMOD_RSHIFT == kModRightShift &&
              KMOD_LCTRL == kModLeftCtrl && KMOD_RCTRL == kModRightCtrl &&
              KMOD_LALT == kModLeftAlt && KMOD_RALT == kModRightAlt && KMOD_NUM == kModNumLock &&
              KMOD_CAPS == kModCapsLock && KMOD_MODE == kModAltGr);

inline KeyAction ActionForKeyDown(SDL_Scancode code, uint16_t mod) {
  return pav::ActionForKeyDown(uint16_t(code), mod);
}

}  // namespace pav::window
