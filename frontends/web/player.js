// SPDX-License-Identifier: MIT
// One web player: its screen (a canvas scaled to fit its box), its bar, its
// text layer, and the calls of the WebAssembly player (`pav` below).  The
// player decides how the screen looks and when to wait; this side shows,
// listens, and tells whoever embeds it (events, status).  The page and the
// embedded element (page.js, element.js) each start players through
// pavolinStart; several on one page each have their own machine.
//
// config: { stage, barPlace (null: no bar), keys (the key events' target),
//   instance (a function(imports, done) that instantiates the WebAssembly),
//   show (the package's bytes), settings ("no-title&loop&..."), mute,
//   poster (make the first screen at once and silently, then hold),
//   emit (function(name, detail)) }
function pavolinStart(config) {
  'use strict';
  var doc = config.stage.ownerDocument;
  var ui = pavolinDom(config.stage, config.barPlace);
  var canvas = ui.canvas, context = canvas.getContext('2d', { alpha: false });
  var status = {
    state: 'starting', exitStatus: null, frames: 0, firstFrameMs: -1, inputWaits: 0, waits: [],
    labels: [], menu: false, text: '', soundLog: [], errors: []
  };
  var emit = config.emit || function () {};
  var settings = config.settings || '';
  var speaker = pavolinSpeaker(function (text) { ui.set('sound', text); });
  if (config.mute || config.poster || /(^|&)mute(=1|=true)?(&|$)/.test(settings)) speaker.mute();

  function say(text) {
    ui.message.textContent = text;
    ui.message.hidden = false;
    canvas.hidden = true;
    status.errors.push(text);
  }

  // --- events for the player -------------------------------------------
  var queue = [], wake = null, wakeTimer = 0, gotoLabel = '', ended = false;
  function post(event) {
    if (ended) return;
    queue.push(event);
    if (wake) {
      var w = wake;
      wake = null;
      clearTimeout(wakeTimer);
      w(1);
    }
  }
  function gesture(touched) {
    if (touched) ui.root.classList.add('pav-touched');
    speaker.enable();
  }
  function toggleFullScreen() {
    if (doc.fullscreenElement) doc.exitFullscreen();
    else if (config.stage.requestFullscreen) config.stage.requestFullscreen().catch(function () {});
  }
  var pointer = pavolinPointer(config.stage, canvas, ui.selection, post, {
    gesture: gesture, key: function (name) { keyboard.press(name); }, picture: function () { return picture; },
    cellsText: cellsText
  });
  var keyboard = pavolinKeyboard(config.keys, post, {
    gesture: gesture,
    // Keys the page keeps: full screen, and copying a selection.
    ownKey: function (e) {
      if (e.code === 'F11' || (e.altKey && e.code === 'Enter')) {
        e.preventDefault();
        if (!e.repeat) toggleFullScreen();
        return true;
      }
      if ((e.ctrlKey || e.metaKey) && e.code === 'KeyC' && pointer.selectedText() !== null) return true;
      if (!/^(Shift|Control|Alt|Meta)/.test(e.code)) pointer.clearSelection();
      return false;
    }
  });
  config.keys.addEventListener('copy', function (e) {
    var text = pointer.selectedText();
    if (text === null || !e.clipboardData) return;
    e.clipboardData.setData('text/plain', text);
    e.preventDefault();
  });
  ui.onButton(function (name) { gesture(false); if (name === 'full') toggleFullScreen(); else keyboard.press(name); });

  // --- the screen's size -------------------------------------------------
  // The player draws at the largest whole scale that fits the box (at
  // least 1); a frame larger than the box is shown smaller, smoothly.
  var picture = { x: 9, y: 7, w: 720, h: 400 };
  // The stage's size as the browser last laid it out (CSS pixels); until
  // the first layout the screen is shown at its own size.  Asking for it
  // any sooner would make the browser lay out the page before the first
  // frame is drawn.
  var box = null;
  function room() {
    var ratio = window.devicePixelRatio || 1;
    if (!box) return { w: canvas.width, h: canvas.height };
    return { w: Math.max(1, Math.floor(box.width * ratio)), h: Math.max(1, Math.floor(box.height * ratio)) };
  }
  function fit() {
    var ratio = window.devicePixelRatio || 1, r = room();
    var k = Math.min(1, r.w / canvas.width, r.h / canvas.height);
    canvas.style.width = canvas.width * k / ratio + 'px';
    canvas.style.height = canvas.height * k / ratio + 'px';
    canvas.classList.toggle('pav-smooth', k < 1);
    pointer.refresh();
  }
  function resized(laidOut) {
    box = laidOut;
    var r = room();
    post({ type: pavolinEvent.resize, x: r.w, y: r.h });
    fit();
  }
  if (window.ResizeObserver) {
    new ResizeObserver(function (entries) { resized(entries[entries.length - 1].contentRect); }).observe(config.stage);
  } else {
    var measure = function () { resized(config.stage.getBoundingClientRect()); };
    window.addEventListener('resize', measure);
    doc.addEventListener('fullscreenchange', measure);
    measure();
  }

  // --- the text layer ----------------------------------------------------
  function cellsText(b) {
    var rows = status.text.split('\n'), out = [];
    for (var r = b.top; r <= b.bottom; ++r) {
      var cells = Array.from(rows[r] || '');
      out.push(cells.slice(b.left, b.right + 1).join('').replace(/ +$/, ''));
    }
    return out.join('\n');
  }

  // A turn for the browser (its events, its drawing) that is no timer.
  var turns = new MessageChannel(), afterTurn = null;
  turns.port1.onmessage = function () { var f = afterTurn; afterTurn = null; if (f) f(); };
  function turn(then) {
    afterTurn = then;
    turns.port2.postMessage(0);
  }

  // The poster is made on a clock that skips the show's waits.
  var skipped = 0, posterDone = false;
  function now() { return performance.now() + skipped; }

  // --- the player's side -----------------------------------------------------
  var image = null;
  var states = ['starting', 'playing', 'waiting', 'ended'];
  var pav = {
    package: config.show,
    settings: settings,
    gotoLabel: '',
    now: now,
    frame: function (w, h, x, y, pw, ph) {
      canvas.width = w;
      canvas.height = h;
      picture = status.picture = { x: x, y: y, w: pw, h: ph };
      fit();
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
      if (config.poster && !posterDone && isFinite(ms)) {
        skipped += Math.max(0, ms);
        turn(timeUp);
      } else if (ms <= 0) {
        turn(timeUp);
      } else if (isFinite(ms)) {
        wakeTimer = setTimeout(function () { turn(timeUp); }, ms);
      }
    },
    nextEvent: function (heap32, at, heapU8, textAt) {
      var e = queue.shift();
      if (!e) return 0;
      heap32[at] = e.type; heap32[at + 1] = e.usage || 0; heap32[at + 2] = e.mods || 0;
      heap32[at + 3] = e.x || 0; heap32[at + 4] = e.y || 0; heap32[at + 5] = e.buttons || 0;
      heap32[at + 6] = e.repeat ? 1 : 0;
      if (e.type === pavolinEvent.goTo) pav.gotoLabel = e.label;
      var text = new TextEncoder().encode(e.text || '');
      for (var k = 0; k < 8; ++k) heapU8[textAt + k] = k < text.length ? text[k] : 0;
      return 1;
    },
    tone: speaker.tone,
    // The sound log's line, and how many waits for a key came before it.
    soundLog: function (line) { status.soundLog.push({ line: line, waits: status.inputWaits }); },
    pointer: function (shown) { canvas.classList.toggle('pav-pointer', !!shown); },
    keyWait: function (ticks, text) {
      status.waits.push({ ticks: ticks, ms: now() });
      status.text = text;
      ui.text.textContent = text;
      if (config.poster && !posterDone) {
        posterDone = true;
        status.state = 'poster';
        if (config.onPoster) config.onPoster();
        return;
      }
      emit('wait', { ticks: ticks, text: text });
    },
    label: function (label) {
      status.labels.push(label);
      emit('label', { label: label.replace(/^:/, '') });
    },
    menu: function (waits) {
      status.menu = !!waits;
      ui.showMenu(status.menu);
    },
    state: function (state, exitStatus) {
      if (status.state === 'poster') return;
      status.state = states[state] || 'playing';
      if (state === 2) status.inputWaits++;
      if (state === 3) {
        ended = true;
        status.exitStatus = exitStatus;
        speaker.tone(false, 0);
        ui.showMenu(false);
        ui.set('state', exitStatus === 0 ? 'The show has ended' : 'The show stopped (status ' + exitStatus + ')');
        emit('end', { status: exitStatus });
      } else {
        ui.set('state', state === 2 ? 'Waiting for a key' : 'Playing');
      }
    }
  };
  config.instance(pav, function (error) { say('The player could not start: ' + error); });

  return {
    status: status,
    canvas: canvas,
    press: function (name) { gesture(false); return keyboard.press(name); },
    // The viewer's gesture that started the player also lets its sound on.
    gesture: function () { gesture(false); },
    goTo: function (label) { post({ type: pavolinEvent.goTo, label: String(label) }); },
    stop: function () { post({ type: pavolinEvent.stop }); },
    // A player given up (a poster's, or a removed element's): it sleeps on
    // and hears nothing more.
    close: function () { ended = true; wake = null; clearTimeout(wakeTimer); speaker.close(); }
  };
}
