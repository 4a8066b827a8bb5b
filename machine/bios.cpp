// SPDX-License-Identifier: MIT
// The video BIOS answers, the BIOS keyboard ring buffer and the mouse
// driver, each as the adapter kind and driver of the machine would give
// them.
#include <algorithm>

#include "machine/machine.h"

namespace pav {

namespace {

// Display combination codes (function 1Ah): 08h VGA colour, 07h VGA mono.
void DisplayCombination(const Machine& m, Regs& r) {
  if (m.adapter != AdapterKind::Vga) return;  // older BIOS: AL unchanged
  r.ax = (r.ax & 0xFF00) | 0x1A;
  r.bx = 0x0008;
}

// EGA information (function 12h, BL = 10h): BL unchanged without an EGA.
void EgaInformation(const Machine& m, Regs& r) {
  if (m.adapter != AdapterKind::Vga && m.adapter != AdapterKind::Ega) return;
  r.bx = 0x0003;  // BH 0: colour monitor; BL 3: 256 KiB
  r.cx = 0x0009;  // switch setting 9: enhanced colour display
}

}  // namespace

void VideoBios(Machine& m, Regs& r) {
  // Masked so that the page index stays within 0 to 7 whatever the caller passes.
  uint8_t page = r.bh() & 7;
  switch (r.ah()) {
    case 0x01:
      m.cursorStart = r.ch();
      m.cursorEnd = r.cl();
      break;
    case 0x02:
      m.cursorPos[page] = r.dx;
      break;
    case 0x03:
      r.dx = m.cursorPos[page];
      r.cx = uint16_t((m.cursorStart << 8) | m.cursorEnd);
      break;
    case 0x05:
      if (r.al() < 8) m.activePage = r.al();
      break;
    case 0x0B:
      if (r.bh() == 0 && !IsMonochromeAdapter(m.adapter)) m.border = r.bl() & 0x0F;
      break;
    case 0x0F:
      // AH gets the columns and AL the mode: 80 columns in mode 3 give 5003h.
      r.ax = uint16_t((m.columns << 8) | m.videoMode);
      r.bx = uint16_t((m.activePage << 8) | (r.bx & 0xFF));
      break;
    case 0x12:
      if (r.bl() == 0x10) EgaInformation(m, r);
      break;
    case 0x1A:
      if (r.al() == 0x00) DisplayCombination(m, r);
      break;
    default:
      break;
  }
}

// --- keyboard ring buffer: 16 words at 0040:001E, head and tail offsets ---

namespace {
uint16_t NextSlot(uint16_t offset) {
  offset += 2;
  // Offsets step by one word and wrap past the last: with 16 words, 3Ch is followed by 1Eh, not
  // 3Eh.
  return offset >= 0x1E + 2 * kKeyBufferWords ? 0x1E : offset;
}
}  // namespace

bool PushKey(Machine& m, uint8_t scan, uint8_t ch) {
  uint16_t next = NextSlot(m.keyTail);
  // One slot is left unused, as a tail that caught up with the head would read as empty; 16 words
  // thus hold 15 keys.
  if (next == m.keyHead) return false;
  m.keyBuffer[(m.keyTail - 0x1E) / 2] = uint16_t((scan << 8) | ch);
  m.keyShift[((m.keyTail - 0x1E) / 2) % kKeyBufferWords] = m.keyFlags & (kShiftLeft | kShiftRight);
  m.keyTail = next;
  return true;
}

bool TypeKey(Machine& m, uint8_t scan, uint8_t ch) {
  // The ring is tried only when no key waits in keysAhead; otherwise a new key could overtake
  // older ones.
  if (m.keysAhead.empty() && PushKey(m, scan, ch)) return true;
  if (m.keysAhead.size() >= kMostKeysAhead) return false;
  m.keysAhead.push_back({scan, ch, uint8_t(m.keyFlags & (kShiftLeft | kShiftRight))});
  return true;
}

namespace {
// The keyboard hands over what it holds while the ring buffer has room.
void HandOverKeysAhead(Machine& m) {
  uint8_t flags = m.keyFlags;
  while (!m.keysAhead.empty()) {
    const TypedKey k = m.keysAhead.front();
    // PushKey records the shift state from keyFlags, so each key's own is put there for the call,
    // and the real flags come back after the loop. A key that does not fit stays at the front.
    m.keyFlags = uint8_t((flags & ~(kShiftLeft | kShiftRight)) | k.shift);
    if (!PushKey(m, k.scan, k.ch)) break;
    m.keysAhead.pop_front();
  }
  m.keyFlags = flags;
}
}  // namespace

bool KeyWaiting(const Machine& m) { return m.keyHead != m.keyTail; }

uint16_t PeekKeyWord(const Machine& m) {
  if (!KeyWaiting(m)) return 0;
  return m.keyBuffer[((m.keyHead - 0x1E) / 2) % kKeyBufferWords];
}

uint16_t PopKeyWord(Machine& m) {
  if (!KeyWaiting(m)) return 0;
  uint16_t w = PeekKeyWord(m);
  uint8_t shift = m.keyShift[((m.keyHead - 0x1E) / 2) % kKeyBufferWords];
  // The shift bits become those held when this key was typed, so a program that reads the flags
  // after the key sees the matching state.
  m.keyFlags = uint8_t((m.keyFlags & ~(kShiftLeft | kShiftRight)) | shift);
  m.keyHead = NextSlot(m.keyHead);
  HandOverKeysAhead(m);
  return w;
}

void FlushKeys(Machine& m) {
  m.keyHead = m.keyTail;
  // These must go too: they move to the ring only when a key is popped, so leftovers behind an
  // empty ring would never arrive and would hold up later typing.
  m.keysAhead.clear();
}

// --- mouse driver ------------------------------------------------------------

namespace {

int ClampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void ResetMouse(MouseDriver& d) {
  d.level = -1;
  d.minX = 0;
  d.maxX = 639;
  d.minY = 0;
  d.maxY = 199;
  d.x = 320;
  d.y = 96;
  d.counts = {};
}

// A click from the feed lets go once the program has read the mouse.
void AfterRead(MouseDriver& d) {
  if (d.releaseAfterRead == 0) return;
  // Only a button that is both due for release and still down counts: with releaseAfterRead 1 and
  // buttons 3, button 0 is released and buttons becomes 2.
  uint16_t up = d.releaseAfterRead & d.buttons;
  d.releaseAfterRead = 0;
  for (int b = 0; b < 3; ++b) {
    if (up & (1 << b)) {
      d.counts[b].releases++;
      d.counts[b].releaseX = d.x;
      d.counts[b].releaseY = d.y;
    }
  }
  d.buttons &= ~up;
}

}  // namespace

void MouseDriverCall(Machine& m, Regs& r) {
  MouseDriver& d = m.mouse;
  if (!d.installed) return;
  switch (r.ax) {
    case 0:
      ResetMouse(d);
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 1:
      // Hides nest: after two calls of function 2 from level 0, two of function 1 are needed to
      // return to 0, and further ones do not raise it.
      if (d.level < 0) d.level++;
      break;
    case 2:
      d.level--;
      break;
    case 3:
      r.bx = d.buttons;
      r.cx = uint16_t(d.x);
      r.dx = uint16_t(d.y);
      AfterRead(d);
      break;
    case 4:
      d.x = int16_t(ClampTo(int16_t(r.cx), d.minX, d.maxX));
      d.y = int16_t(ClampTo(int16_t(r.dx), d.minY, d.maxY));
      break;
    case 5:
    case 6: {
      // The button and the function are taken before the registers holding them are overwritten; a
      // button number above 2 is read as 0.
      int b = r.bx < 3 ? r.bx : 0;
      MouseButtonCounts& c = d.counts[b];
      bool presses = r.ax == 5;
      r.ax = d.buttons;
      r.bx = presses ? c.presses : c.releases;
      r.cx = uint16_t(presses ? c.pressX : c.releaseX);
      r.dx = uint16_t(presses ? c.pressY : c.releaseY);
      (presses ? c.presses : c.releases) = 0;
      AfterRead(d);
      break;
    }
    case 7:
      // Limits given in the wrong order are swapped, and the pointer is pulled into the new range
      // at once: limits 400 and 100 move x from 50 to 100.
      d.minX = int16_t(std::min<int>(int16_t(r.cx), int16_t(r.dx)));
      d.maxX = int16_t(std::max<int>(int16_t(r.cx), int16_t(r.dx)));
      d.x = int16_t(ClampTo(d.x, d.minX, d.maxX));
      break;
    case 8:
      d.minY = int16_t(std::min<int>(int16_t(r.cx), int16_t(r.dx)));
      d.maxY = int16_t(std::max<int>(int16_t(r.cx), int16_t(r.dx)));
      d.y = int16_t(ClampTo(d.y, d.minY, d.maxY));
      break;
    default:
      break;
  }
}

void MouseMoved(Machine& m, int x, int y) {
  MouseDriver& d = m.mouse;
  d.x = int16_t(ClampTo(x, d.minX, d.maxX));
  d.y = int16_t(ClampTo(y, d.minY, d.maxY));
}

void MouseButtons(Machine& m, uint16_t buttons) {
  MouseDriver& d = m.mouse;
  for (int b = 0; b < 3; ++b) {
    uint16_t bit = uint16_t(1 << b);
    // Only changes count: going from 1 to 2 is a release of button 0 and a press of button 1, both
    // at the current position, so a move has to be applied first.
    bool was = d.buttons & bit, is = buttons & bit;
    if (is && !was) {
      d.counts[b].presses++;
      d.counts[b].pressX = d.x;
      d.counts[b].pressY = d.y;
    } else if (was && !is) {
      d.counts[b].releases++;
      d.counts[b].releaseX = d.x;
      d.counts[b].releaseY = d.y;
    }
  }
  d.buttons = buttons & 7;
}

}  // namespace pav
