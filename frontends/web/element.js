// SPDX-License-Identifier: MIT
// <pavolin-player src="SHOW.SCX">: a show inside another page.  The
// package is fetched from src; the WebAssembly (pavolin-player.wasm, beside
// this module) is compiled once for every player of the page, and each
// player gets its own machine.  Attributes: those of the page's address
// (scale, aspect, adapter, mono-color, mouse, no-title, start, loop, mute),
// poster (the first screen drawn at once and silently; the show starts
// with the first click, touch or key, or a call) and controls (the bar).
// API: goTo(label), press(keyName), stop(); events: wait {ticks, text},
// label {label}, end {status}.
var pavolinModule = null;
function pavolinCompile() {
  'use strict';
  if (!pavolinModule) {
    var url = new URL('pavolin-player.wasm', import.meta.url);
    pavolinModule = fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': ' + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) { return WebAssembly.compile(bytes); });
  }
  return pavolinModule;
}

var pavolinSettingNames = ['scale', 'aspect', 'adapter', 'mono-color', 'mouse', 'start'];
var pavolinFlagNames = ['no-title', 'loop', 'mute'];

class PavolinPlayerElement extends HTMLElement {
  static get observedAttributes() { return ['src']; }

  constructor() {
    super();
    var shadow = this.attachShadow({ mode: 'open' });
    var sheet = new CSSStyleSheet();
    sheet.replaceSync(pavolinStyle + ':host { display: block; } .pav-stage { aspect-ratio: 4 / 3; }' +
                      ':host([style*="height"]) { display: flex; flex-direction: column; }' +
                      ':host([style*="height"]) .pav-stage { aspect-ratio: auto; flex: 1 1 0; }');
    shadow.adoptedStyleSheets = [sheet];
    this.place = document.createElement('div');
    this.bar = document.createElement('div');
    this.bar.className = 'pav-bar';
    shadow.append(this.place, this.bar);
    this.player = null;
    this.show = null;
    this.pending = [];
  }

  connectedCallback() {
    if (!this.hasAttribute('tabindex')) this.tabIndex = 0;
    this.bar.hidden = !this.hasAttribute('controls');
    if (!this.player) this.load();
  }
  disconnectedCallback() {
    if (this.player) this.player.close();
    this.player = null;
  }
  attributeChangedCallback() {
    if (this.isConnected && this.player) this.load();
  }

  // The settings the attributes give, as the page's address gives them.
  settings() {
    var parts = [], self = this;
    pavolinSettingNames.forEach(function (n) {
      if (self.hasAttribute(n)) parts.push(n + '=' + self.getAttribute(n));
    });
    pavolinFlagNames.forEach(function (n) {
      if (self.hasAttribute(n) && self.getAttribute(n) !== 'false') parts.push(n);
    });
    return parts.join('&');
  }

  load() {
    var self = this, src = this.getAttribute('src');
    if (this.player) this.player.close();
    this.player = null;
    if (!src) return;
    fetch(new URL(src, document.baseURI)).then(function (r) {
      if (!r.ok) throw new Error(src + ': ' + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) {
      self.show = new Uint8Array(bytes);
      self.begin(self.hasAttribute('poster'));
    }).catch(function (e) { self.fail(String(e)); });
  }

  fail(text) {
    this.place.textContent = 'The show could not be played: ' + text;
    this.dispatchEvent(new CustomEvent('end', { detail: { status: -1, error: text } }));
  }

  // A player on a stage of its own: a poster's player is given up, with
  // everything it listened to, when the show starts.
  begin(poster) {
    var self = this, stage = document.createElement('div');
    stage.className = 'pav-stage';
    this.place.replaceChildren(stage);
    this.bar.replaceChildren();
    var keys = poster ? new EventTarget() : this;
    this.running = false;
    this.startShow = null;
    this.player = pavolinStart({
      stage: stage, barPlace: this.bar, keys: keys, show: this.show, settings: this.settings(), poster: poster,
      emit: function (name, detail) {
        if (poster) return;
        self.dispatchEvent(new CustomEvent(name, { detail: detail }));
        if (name === 'wait') self.makePendingCalls();
      },
      onPoster: function () { self.awaitStart(); },
      instance: function (pav, failed) {
        pavolinCompile().then(function (module) {
          return PavolinPlayer({
            pav: pav,
            instantiateWasm: function (imports, done) {
              WebAssembly.instantiate(module, imports).then(function (instance) { done(instance, module); })
                  .catch(failed);
              return {};
            },
            print: function (text) { console.log(text); },
            printErr: function (text) { console.warn(text); }
          });
        }).catch(failed);
      }
    });
  }

  // Calls made before the show ran are made at its first wait for a key:
  // a key pressed earlier would be gone, as the show empties the keyboard.
  makePendingCalls() {
    var calls = this.pending;
    this.pending = [];
    this.running = true;
    calls.forEach(function (call) { call(); });
  }

  // The poster stands until the viewer or a call starts the show.
  awaitStart() {
    var self = this, started = false;
    function start(e) {
      if (started) return;
      started = true;
      self.removeEventListener('pointerdown', start);
      self.removeEventListener('keydown', start);
      self.begin(false);
      if (e) self.player.gesture();
    }
    this.startShow = start;
    this.addEventListener('pointerdown', start);
    this.addEventListener('keydown', start);
    this.dispatchEvent(new CustomEvent('poster'));
    if (this.pending.length) start(null);
  }
  whenPlaying(call) {
    if (this.player && this.running) return call();
    this.pending.push(call);
    if (this.startShow) this.startShow(null);
  }

  get status() { return this.player ? this.player.status : null; }
  goTo(label) { var self = this; this.whenPlaying(function () { self.player.goTo(label); }); }
  press(keyName) { var self = this; this.whenPlaying(function () { self.player.press(keyName); }); }
  stop() { if (this.player) this.player.stop(); }
}

if (!customElements.get('pavolin-player')) customElements.define('pavolin-player', PavolinPlayerElement);
export { PavolinPlayerElement };
