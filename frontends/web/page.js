// SPDX-License-Identifier: MIT
// The page around the web player: the canvas, the bar under it, full
// screen, the keyboard and mouse as events for the player, and the speaker
// through Web Audio.  The player (WebAssembly, its glue above this script)
// pulls everything through the functions of `pav` below; it decides how
// the screen looks and when to wait, the page only shows and listens.
(function () {
  'use strict';
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var bar = document.getElementById('bar');

  // What the page has done, for its bar and for whoever looks (tests).
  var status = {
    state: 'starting', exitStatus: null, frames: 0, firstFrameMs: -1, inputWaits: 0,
    soundLog: [], violations: [], errors: []
  };
  window.pavolin = status;
  document.addEventListener('securitypolicyviolation', function (e) {
    status.violations.push(e.violatedDirective + ' ' + (e.blockedURI || 'inline'));
  });

  function say(text) {
    var p = document.getElementById('message');
    p.textContent = text;
    p.hidden = false;
    canvas.hidden = true;
    status.errors.push(text);
  }
  function setText(id, text) { document.getElementById(id).textContent = text; }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This show needs a browser that runs WebAssembly; this one does not.');
    return;
  }

  function decode(id) {
    var text = document.getElementById(id).textContent.trim();
    if (text.indexOf('%%') >= 0) return null;  // a page without its part
    var bytes = atob(text), out = new Uint8Array(bytes.length);
    for (var i = 0; i < bytes.length; ++i) out[i] = bytes.charCodeAt(i);
    return out;
  }
  var wasm = decode('player'), show = decode('package');
  if (!wasm || !show) {
    say('This page holds no show: pavbuild SCRIPT SHOW.html makes one.');
    return;
  }

  // --- events for the player -------------------------------------------
  var kKeyDown = 1, kKeyUp = 2, kMouseMove = 3, kMouseButtons = 4, kResize = 5, kFocus = 6;
  var queue = [], wake = null, wakeTimer = 0;
  function post(event) {
    queue.push(event);
    if (wake) {
      var w = wake;
      wake = null;
      clearTimeout(wakeTimer);
      w(1);
    }
  }

  // Physical keys by KeyboardEvent.code, as USB HID usages.
  var usages = {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46, BracketLeft: 47,
    BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53, Comma: 54, Period: 55,
    Slash: 56, CapsLock: 57, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78,
    ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83, NumpadDivide: 84,
    NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98,
    NumpadDecimal: 99, IntlBackslash: 100, ShiftLeft: 225, ControlLeft: 224, AltLeft: 226,
    ShiftRight: 229, ControlRight: 228, AltRight: 230
  };
  var i;
  for (i = 0; i < 26; ++i) usages['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (i = 1; i <= 9; ++i) { usages['Digit' + i] = 29 + i; usages['Numpad' + i] = 88 + i; }
  usages.Digit0 = 39;
  for (i = 1; i <= 12; ++i) usages['F' + i] = 57 + i;

  // Modifier bits as the player's key table has them.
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
    if (type === kKeyDown && e.key && Array.from(e.key).length === 1) text = e.key;
    return { type: type, usage: usages[e.code] || 0, mods: modifiers(e), text: text, repeat: e.repeat };
  }

  function toggleFullScreen() {
    var stage = document.getElementById('stage');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
  }
  document.getElementById('full').addEventListener('click', function (e) {
    e.currentTarget.blur();
    toggleFullScreen();
  });
  document.addEventListener('fullscreenchange', resized);

  window.addEventListener('keydown', function (e) {
    enableSound();
    if (e.code === 'F11' || (e.altKey && e.code === 'Enter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    if (e.code in usages) e.preventDefault();
    if (e.code.indexOf('Shift') === 0 || e.code.indexOf('Control') === 0 || e.code.indexOf('Alt') === 0) {
      held[e.code] = true;
    }
    post(keyEvent(kKeyDown, e));
  });
  window.addEventListener('keyup', function (e) {
    delete held[e.code];
    if (e.code in usages) e.preventDefault();
    post(keyEvent(kKeyUp, e));
  });
  window.addEventListener('blur', function () {
    held = {};
    post({ type: kFocus, mods: 0 });
  });

  var buttons = 0;
  function mouseAt(e) {
    var r = canvas.getBoundingClientRect();
    return {
      x: Math.floor((e.clientX - r.left) * canvas.width / Math.max(1, r.width)),
      y: Math.floor((e.clientY - r.top) * canvas.height / Math.max(1, r.height))
    };
  }
  function mouse(type, e) {
    var at = mouseAt(e);
    post({ type: type, x: at.x, y: at.y, buttons: buttons });
  }
  var buttonBits = [1, 4, 2];  // the page's left, middle, right
  canvas.addEventListener('mousemove', function (e) { mouse(kMouseMove, e); });
  canvas.addEventListener('mousedown', function (e) {
    enableSound();
    buttons |= buttonBits[e.button] || 0;
    mouse(kMouseButtons, e);
    e.preventDefault();
  });
  window.addEventListener('mouseup', function (e) {
    buttons &= ~(buttonBits[e.button] || 0);
    mouse(kMouseButtons, e);
  });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('click', enableSound);

  // The room the screen has, in device pixels.
  function resized() {
    var ratio = window.devicePixelRatio || 1, full = !!document.fullscreenElement;
    var height = window.innerHeight - (full ? 0 : bar.offsetHeight);
    post({ type: kResize, x: Math.floor(window.innerWidth * ratio), y: Math.floor(height * ratio) });
  }
  window.addEventListener('resize', resized);
  resized();

  // --- sound ---------------------------------------------------------------
  // A square wave per tone, started at the start of its wave, its level
  // ramped over 2 ms on and off so that it never clicks; frequency changes
  // keep the wave's phase.  Changes keep their spacing in time: audio time
  // is the page's clock plus an offset taken at the first tone.
  var audio = null, voice = null, offset = null;
  var kLevel = 8000 / 32768, kRamp = 0.002, kLead = 0.03;
  function enableSound() {
    if (audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      setText('sound', 'This browser plays no sound');
      audio = false;
      return;
    }
    audio = new Context();
    if (audio.resume) audio.resume();
    setText('sound', 'Sound on');
  }
  function audioTime(now) {
    var t = now / 1000 + (offset === null ? 0 : offset);
    if (offset === null || t < audio.currentTime + 0.005) {
      offset = audio.currentTime + kLead - now / 1000;
      t = now / 1000 + offset;
    }
    return t;
  }
  function tone(on, hz) {
    if (!audio || audio.state !== 'running') return;
    var t = audioTime(performance.now());
    if (on) {
      if (!voice) {
        var osc = audio.createOscillator(), gain = audio.createGain();
        osc.type = 'square';
        osc.frequency.setValueAtTime(hz, t);
        gain.gain.setValueAtTime(0, t);
        gain.gain.linearRampToValueAtTime(kLevel, t + kRamp);
        osc.connect(gain);
        gain.connect(audio.destination);
        osc.start(t);
        voice = { osc: osc, gain: gain };
      } else {
        voice.osc.frequency.setValueAtTime(hz, t);
      }
    } else if (voice) {
      voice.gain.gain.setValueAtTime(kLevel, t);
      voice.gain.gain.linearRampToValueAtTime(0, t + kRamp);
      voice.osc.stop(t + kRamp + 0.001);
      voice = null;
    }
  }

  // A turn for the browser (its events, its drawing) that is no timer.
  var turns = new MessageChannel(), afterTurn = null;
  turns.port1.onmessage = function () { var f = afterTurn; afterTurn = null; if (f) f(); };
  function turn(then) {
    afterTurn = then;
    turns.port2.postMessage(0);
  }

  // --- the player's side -----------------------------------------------------
  var image = null;
  var states = ['starting', 'playing', 'waiting', 'ended'];
  var pav = {
    package: show,
    settings: decodeURIComponent(location.hash.replace(/^#/, '')),
    frame: function (w, h) {
      var ratio = window.devicePixelRatio || 1;
      canvas.width = w;
      canvas.height = h;
      canvas.style.width = w / ratio + 'px';
      canvas.style.height = h / ratio + 'px';
    },
    draw: function (heap, at, pitch, x, y, w, h) {
      if (!image || image.width !== w || image.height !== h) image = context.createImageData(w, h);
      for (var row = 0; row < h; ++row) {
        var from = at + ((y + row) * pitch + x) * 4;
        image.data.set(heap.subarray(from, from + w * 4), row * w * 4);
      }
      context.putImageData(image, x, y);
      status.frames++;
      if (status.firstFrameMs < 0) status.firstFrameMs = performance.now();
    },
    // The player goes on in a task of its own, never inside a timer's:
    // timers set inside timers nest, and from the fifth on the browser
    // holds each for at least 4 ms.
    sleep: function (ms, wakeUp) {
      if (queue.length) { wakeUp(1); return; }
      wake = wakeUp;
      function timeUp() {
        if (wake === wakeUp) { wake = null; wakeUp(0); }
      }
      if (ms <= 0) turn(timeUp);
      else if (isFinite(ms)) wakeTimer = setTimeout(function () { turn(timeUp); }, ms);
    },
    nextEvent: function (heap32, at, heapU8, textAt) {
      var e = queue.shift();
      if (!e) return 0;
      heap32[at] = e.type; heap32[at + 1] = e.usage || 0; heap32[at + 2] = e.mods || 0;
      heap32[at + 3] = e.x || 0; heap32[at + 4] = e.y || 0; heap32[at + 5] = e.buttons || 0;
      heap32[at + 6] = e.repeat ? 1 : 0;
      var text = new TextEncoder().encode(e.text || '');
      for (var k = 0; k < 8; ++k) heapU8[textAt + k] = k < text.length ? text[k] : 0;
      return 1;
    },
    tone: tone,
    // The sound log's line, and how many waits for a key came before it.
    soundLog: function (line) { status.soundLog.push({ line: line, waits: status.inputWaits }); },
    pointer: function (shown) { canvas.classList.toggle('pointer', !!shown); },
    state: function (state, exitStatus) {
      status.state = states[state] || 'playing';
      if (state === 2) status.inputWaits++;
      if (state === 3) {
        status.exitStatus = exitStatus;
        setText('state', exitStatus === 0 ? 'The show has ended' : 'The show stopped (status ' + exitStatus + ')');
      } else {
        setText('state', state === 2 ? 'Waiting for a key' : 'Playing');
      }
    }
  };
  PavolinPlayer({
    wasmBinary: wasm, pav: pav,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  }).catch(function (e) { say('The player could not start: ' + e); });
})();
