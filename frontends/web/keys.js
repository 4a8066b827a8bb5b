// SPDX-License-Identifier: MIT
// The page's keys for the player: physical keys by KeyboardEvent.code as
// USB HID usages, with the modifier bits of the player's key table, and
// keys named by a program (the bar's buttons, press() of an embedded
// player) as the same presses.
var pavolinEvent = { keyDown: 1, keyUp: 2, mouseMove: 3, mouseButtons: 4, resize: 5, focus: 6, goTo: 7, stop: 8 };

var pavolinUsages = (function () {
  'use strict';
  var u = {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46, BracketLeft: 47,
    BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53, Comma: 54, Period: 55,
    Slash: 56, CapsLock: 57, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78,
    ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83, NumpadDivide: 84,
    NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98,
    NumpadDecimal: 99, IntlBackslash: 100, ShiftLeft: 225, ControlLeft: 224, AltLeft: 226,
    ShiftRight: 229, ControlRight: 228, AltRight: 230
  };
  var i;
  for (i = 0; i < 26; ++i) u['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (i = 1; i <= 9; ++i) { u['Digit' + i] = 29 + i; u['Numpad' + i] = 88 + i; }
  u.Digit0 = 39;
  for (i = 1; i <= 12; ++i) u['F' + i] = 57 + i;
  return u;
})();

// A key by its code ("PageDown", "Digit1", "KeyA") or the character it
// types ("1", "a", "A", " "): {code, text, shift}, or null.
function pavolinNamedKey(name) {
  'use strict';
  name = String(name);
  if (name in pavolinUsages) {
    var typed = name === 'Space' ? ' ' : '';
    if (/^Digit\d$/.test(name)) typed = name.slice(5);
    if (/^Key[A-Z]$/.test(name)) typed = name.slice(3).toLowerCase();
    return { code: name, text: typed, shift: false };
  }
  if (Array.from(name).length !== 1) return null;
  if (/[0-9]/.test(name)) return { code: 'Digit' + name, text: name, shift: false };
  if (/[a-z]/.test(name)) return { code: 'Key' + name.toUpperCase(), text: name, shift: false };
  if (/[A-Z]/.test(name)) return { code: 'Key' + name, text: name, shift: true };
  if (name === ' ') return { code: 'Space', text: ' ', shift: false };
  return null;
}

// The keyboard of one player: its events from `target` (the window, or an
// embedded player's element), its presses posted as the player's events.
function pavolinKeyboard(target, post, hooks) {
  'use strict';
  var held = {};
  function modifiers(e) {
    var m = 0;
    if (held.ShiftLeft) m |= 0x0001;
    if (held.ShiftRight) m |= 0x0002;
    if (!held.ShiftLeft && !held.ShiftRight && e.shiftKey) m |= 0x0001;
    if (held.ControlLeft || (e.ctrlKey && !held.ControlRight)) m |= 0x0040;
    if (held.ControlRight) m |= 0x0080;
    if (held.AltLeft || (e.altKey && !held.AltRight)) m |= 0x0100;
    if (held.AltRight) m |= 0x0200;
    if (e.getModifierState) {
      if (e.getModifierState('NumLock')) m |= 0x1000;
      if (e.getModifierState('CapsLock')) m |= 0x2000;
      if (e.getModifierState('AltGraph')) m |= 0x4000;
    }
    return m;
  }
  function keyEvent(type, e) {
    var text = '';
    if (type === pavolinEvent.keyDown && e.key && Array.from(e.key).length === 1) text = e.key;
    return { type: type, usage: pavolinUsages[e.code] || 0, mods: modifiers(e), text: text, repeat: e.repeat };
  }
  function isModifier(code) {
    return code.indexOf('Shift') === 0 || code.indexOf('Control') === 0 || code.indexOf('Alt') === 0;
  }
  target.addEventListener('keydown', function (e) {
    hooks.gesture();
    if (hooks.ownKey(e)) return;
    if (e.code in pavolinUsages) e.preventDefault();
    if (isModifier(e.code)) held[e.code] = true;
    post(keyEvent(pavolinEvent.keyDown, e));
  });
  target.addEventListener('keyup', function (e) {
    delete held[e.code];
    if (e.code in pavolinUsages) e.preventDefault();
    post(keyEvent(pavolinEvent.keyUp, e));
  });
  target.addEventListener(target === window ? 'blur' : 'focusout', function () {
    held = {};
    post({ type: pavolinEvent.focus, mods: 0 });
  });

  // A named key pressed and let go, as a keyboard would.
  function press(name) {
    var k = pavolinNamedKey(name);
    if (!k) return false;
    var usage = pavolinUsages[k.code], mods = k.shift ? 0x0001 : 0;
    post({ type: pavolinEvent.keyDown, usage: usage, mods: mods, text: k.text });
    post({ type: pavolinEvent.keyUp, usage: usage, mods: mods });
    return true;
  }
  return { press: press };
}
