// SPDX-License-Identifier: MIT
// The web player's calls out of WebAssembly: each hands over to the page's
// `pav` object (page.js), given to the player as Module.pav.
mergeInto(LibraryManager.library, {
  pav_web_package_size: function () { return Module['pav'].package.length; },
  pav_web_package_copy: function (to) { HEAPU8.set(Module['pav'].package, to); },
  pav_web_settings: function (to, capacity) { stringToUTF8(Module['pav'].settings, to, capacity); },
  pav_web_frame: function (w, h, x, y, pw, ph) { Module['pav'].frame(w, h, x, y, pw, ph); },
  pav_web_draw: function (pixels, pitch, x, y, w, h) { Module['pav'].draw(HEAPU8, pixels, pitch, x, y, w, h); },
  pav_web_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) { Module['pav'].sleep(ms, wakeUp); });
  },
  pav_web_event: function (out) { return Module['pav'].nextEvent(HEAP32, out >> 2, HEAPU8, out + 28); },
  pav_web_tone: function (on, hz) { Module['pav'].tone(on, hz); },
  pav_web_sound_log: function (line) { Module['pav'].soundLog(UTF8ToString(line)); },
  pav_web_pointer: function (shown) { Module['pav'].pointer(shown); },
  pav_web_state: function (state, status) { Module['pav'].state(state, status); },
  pav_web_goto_label: function (to, capacity) { stringToUTF8(Module['pav'].gotoLabel, to, capacity); },
  pav_web_key_wait: function (ticks, text) { Module['pav'].keyWait(ticks, UTF8ToString(text)); },
  pav_web_label: function (label) { Module['pav'].label(UTF8ToString(label)); },
  pav_web_menu: function (waits) { Module['pav'].menu(waits); },
  pav_web_now: function () { return Module['pav'].now(); }
});
