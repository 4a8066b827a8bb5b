// SPDX-License-Identifier: MIT
// A player's parts in the page: in its stage the canvas, the selection
// over it, the message that replaces it and the text layer (the screen's
// text for screen readers, announced at each wait for a key); in its bar
// the play state, the keys, the buttons of touch screens and of menus,
// the sound's state and full screen.
function pavolinDom(stage, barPlace) {
  'use strict';
  var doc = stage.ownerDocument;
  function make(tag, className, text, parent) {
    var e = doc.createElement(tag);
    if (className) e.className = className;
    if (text) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }
  var canvas = make('canvas', 'pav-screen', '', stage);
  canvas.width = 738;
  canvas.height = 554;
  var selection = make('div', 'pav-selection', '', stage);
  selection.hidden = true;
  var message = make('p', 'pav-message', '', stage);
  message.hidden = true;
  var text = make('pre', 'pav-text', '', stage);
  text.setAttribute('aria-live', 'polite');
  text.setAttribute('aria-atomic', 'true');

  var parts = {}, buttons = [], menu = null, bar = barPlace || doc.createElement('div');
  function button(label, name, className, parent) {
    var b = make('button', className, label, parent);
    b.type = 'button';
    b.dataset.key = name;
    buttons.push(b);
    return b;
  }
  function hint(parent, keys, what) {
    keys.forEach(function (k, i) {
      if (i) parent.appendChild(doc.createTextNode('/'));
      make('kbd', '', k, parent);
    });
    parent.appendChild(doc.createTextNode(' ' + what));
  }
  parts.state = make('span', 'pav-state', 'Starting', bar);
  var keys = make('span', 'pav-keys', '', bar);
  [[['Space', 'PgDn'], 'next'], [['PgUp'], 'back'], [['Home'], 'first'], [['Esc'], 'stop']].forEach(function (k, i) {
    if (i) keys.appendChild(doc.createTextNode(' \u00b7 '));
    hint(keys, k[0], k[1]);
  });
  var touch = make('span', 'pav-touch', '', bar);
  button('Back', 'PageUp', 'pav-big', touch);
  button('On', 'PageDown', 'pav-big', touch);
  button('Home', 'Home', 'pav-big', touch);
  menu = make('span', 'pav-menu', '', bar);
  menu.hidden = true;
  menu.setAttribute('role', 'group');
  menu.setAttribute('aria-label', 'Keys of the menu');
  var i;
  for (i = 1; i <= 10; ++i) button(String(i % 10), String(i % 10), 'pav-choice', menu);
  for (i = 0; i < 26; ++i) button(String.fromCharCode(65 + i), String.fromCharCode(97 + i), 'pav-choice', menu);
  button('Enter', 'Enter', 'pav-choice pav-enter', menu);
  parts.sound = make('span', 'pav-sound', 'Sound comes on with the first touch, key or click', bar);
  button('Full screen (F11)', 'full', 'pav-full', bar);

  return {
    root: bar, canvas: canvas, selection: selection, message: message, text: text,
    set: function (name, value) { parts[name].textContent = value; },
    onButton: function (act) {
      buttons.forEach(function (b) {
        b.addEventListener('click', function (e) {
          e.currentTarget.blur();
          act(b.dataset.key);
        });
      });
    },
    showMenu: function (shown) { menu.hidden = !shown; }
  };
}
