// SPDX-License-Identifier: MIT
// The show's own page: its player fills the page, its keys are the
// page's, its settings are the page's address after '#', and the player
// and the show come from the page itself (the WebAssembly deflated, both
// as base64; the browser's own DecompressionStream inflates it).
(function () {
  'use strict';
  var stage = document.getElementById('stage'), bar = document.getElementById('bar');
  var status = { violations: [] };
  window.pavolin = status;
  document.addEventListener('securitypolicyviolation', function (e) {
    status.violations.push(e.violatedDirective + ' ' + (e.blockedURI || 'inline'));
  });
  function say(text) {
    var p = document.createElement('p');
    p.className = 'pav-message';
    p.textContent = text;
    stage.appendChild(p);
    status.errors = [text];
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function' ||
      typeof DecompressionStream !== 'function') {
    say('This show needs a browser that runs WebAssembly; this one does not.');
    return;
  }
  function decode(id) {
    var text = document.getElementById(id).textContent.trim();
    if (text.indexOf('%%') >= 0) return null;  // a page without its part
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    var bytes = atob(text), out = new Uint8Array(bytes.length);
    for (var i = 0; i < bytes.length; ++i) out[i] = bytes.charCodeAt(i);
    return out;
  }
  var wasm = decode('player'), show = decode('package');
  if (!wasm || !show) {
    say('This page holds no show: pavbuild SCRIPT SHOW.html makes one.');
    return;
  }
  // The WebAssembly is compiled as it is inflated.
  var inflated = new Response(new Blob([wasm]).stream().pipeThrough(new DecompressionStream('deflate-raw')),
                              { headers: { 'Content-Type': 'application/wasm' } });
  function instantiate(imports) {
    if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(inflated, imports);
    return inflated.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
  }
  var player = pavolinStart({
    stage: stage, barPlace: bar, keys: window, show: show,
    settings: decodeURIComponent(location.hash.replace(/^#/, '')),
    instance: function (pav, failed) {
      PavolinPlayer({
        pav: pav,
        instantiateWasm: function (imports, done) {
          instantiate(imports).then(function (r) { done(r.instance, r.module); })
              .catch(failed);
          return {};
        },
        print: function (text) { console.log(text); },
        printErr: function (text) { console.warn(text); }
      }).catch(failed);
    }
  });
  // What the page has done, for whoever looks (tests): the player's own
  // record with the page's policy violations.
  player.status.violations = status.violations;
  window.pavolin = player.status;
  window.pavolinPlayer = player;
})();
