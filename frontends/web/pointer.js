// SPDX-License-Identifier: MIT
// The pointer over the screen.  A mouse is the PC's mouse; a drag of it
// from one cell to another selects the cells between instead (a press that
// stays in its cell reaches the PC as a click, or, held longer, as a held
// button).  A touch is no mouse: a tap on the right two thirds of the
// screen, or a swipe to the left, goes on as PgDn does; a tap on the left
// third, or a swipe to the right, goes back as PgUp.
function pavolinPointer(stage, canvas, overlay, post, hooks) {
  'use strict';
  var kSwipe = 30, kHold = 300, kClickRelease = 50;  // CSS pixels, milliseconds
  var buttons = 0, press = null, selection = null, touch = null;
  var buttonBits = [1, 4, 2];  // the page's left, middle, right

  // The cell (row, column from 0) under a point of the page, and the
  // canvas's pixel there.
  function at(e) {
    var r = canvas.getBoundingClientRect(), p = hooks.picture();
    var x = Math.floor((e.clientX - r.left) * canvas.width / Math.max(1, r.width));
    var y = Math.floor((e.clientY - r.top) * canvas.height / Math.max(1, r.height));
    var col = Math.floor((x - p.x) * 80 / Math.max(1, p.w)), row = Math.floor((y - p.y) * 25 / Math.max(1, p.h));
    return { x: x, y: y, row: Math.max(0, Math.min(24, row)), col: Math.max(0, Math.min(79, col)) };
  }
  function mouse(type, where) {
    post({ type: type, x: where.x, y: where.y, buttons: buttons });
  }

  // --- the selection of cells --------------------------------------------
  function box() {
    var s = selection;
    return { top: Math.min(s.from.row, s.to.row), bottom: Math.max(s.from.row, s.to.row),
             left: Math.min(s.from.col, s.to.col), right: Math.max(s.from.col, s.to.col) };
  }
  function showSelection() {
    if (!selection) { overlay.hidden = true; return; }
    var b = box(), p = hooks.picture(), r = canvas.getBoundingClientRect(), s = stage.getBoundingClientRect();
    var kx = r.width / Math.max(1, canvas.width), ky = r.height / Math.max(1, canvas.height);
    overlay.style.left = (r.left - s.left + (p.x + b.left * p.w / 80) * kx) + 'px';
    overlay.style.top = (r.top - s.top + (p.y + b.top * p.h / 25) * ky) + 'px';
    overlay.style.width = ((b.right - b.left + 1) * p.w / 80 * kx) + 'px';
    overlay.style.height = ((b.bottom - b.top + 1) * p.h / 25 * ky) + 'px';
    overlay.hidden = false;
  }
  function clearSelection() {
    selection = null;
    showSelection();
  }
  function selectedText() {
    return selection ? hooks.cellsText(box()) : null;
  }

  // --- the mouse ---------------------------------------------------------
  function commitPress() {
    if (!press || press.sent) return;
    clearTimeout(press.timer);
    press.sent = true;
    buttons |= press.bit;
    mouse(pavolinEvent.mouseButtons, press.where);
  }
  function mouseDown(e) {
    var where = at(e), bit = buttonBits[e.button] || 0;
    if (press || selection) clearSelection();
    if (press) {  // a second button while the first is held: as it comes
      buttons |= bit;
      return mouse(pavolinEvent.mouseButtons, where);
    }
    press = { bit: bit, where: where, sent: false };
    press.timer = setTimeout(commitPress, kHold);
  }
  function mouseMove(e) {
    var where = at(e);
    if (press && !press.sent && (where.row !== press.where.row || where.col !== press.where.col)) {
      clearTimeout(press.timer);
      selection = { from: press.where, to: where };
      press = null;
    }
    if (selection && e.buttons) {
      selection.to = where;
      return showSelection();
    }
    mouse(pavolinEvent.mouseMove, where);
  }
  function mouseUp(e) {
    var where = at(e), bit = buttonBits[e.button] || 0;
    if (!press) {
      if (buttons & bit) { buttons &= ~bit; mouse(pavolinEvent.mouseButtons, where); }
      return;
    }
    var clicked = !press.sent;
    commitPress();
    press = null;
    // A click lets the PC see its button down before it goes up.
    setTimeout(function () {
      buttons &= ~bit;
      mouse(pavolinEvent.mouseButtons, where);
    }, clicked ? kClickRelease : 0);
  }

  // --- touch ---------------------------------------------------------------
  function touchEnd(e) {
    if (!touch || touch.id !== e.pointerId) return;
    var dx = e.clientX - touch.x, dy = e.clientY - touch.y;
    touch = null;
    if (Math.abs(dx) >= kSwipe && Math.abs(dx) > 1.5 * Math.abs(dy)) return hooks.key(dx < 0 ? 'PageDown' : 'PageUp');
    if (Math.abs(dx) >= kSwipe || Math.abs(dy) >= kSwipe) return;
    var r = canvas.getBoundingClientRect();
    hooks.key(e.clientX < r.left + r.width / 3 ? 'PageUp' : 'PageDown');
  }

  stage.addEventListener('pointerdown', function (e) {
    hooks.gesture(e.pointerType === 'touch');
    e.preventDefault();
    if (e.pointerType === 'touch') {
      if (!touch) touch = { id: e.pointerId, x: e.clientX, y: e.clientY };
      return;
    }
    if (e.target !== canvas) return;
    if (stage.setPointerCapture) stage.setPointerCapture(e.pointerId);
    mouseDown(e);
  });
  stage.addEventListener('pointermove', function (e) {
    if (e.pointerType !== 'touch' && (e.target === canvas || press || selection)) mouseMove(e);
  });
  stage.addEventListener('pointerup', function (e) {
    if (e.pointerType === 'touch') return touchEnd(e);
    mouseUp(e);
  });
  stage.addEventListener('pointercancel', function () { touch = null; });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  return { selectedText: selectedText, clearSelection: clearSelection, refresh: showSelection };
}
