// SPDX-License-Identifier: MIT
// The PC address space as the programs see it: the text buffer (and the
// page it displays), the BIOS data area (computed from the machine record),
// the mouse interrupt vector and the ROM's 8x8 font.  I/O ports: the CGA
// and Hercules status ports, the CRT controller's start address, the
// speaker's timer and gate.
#include <algorithm>
#include <bit>
#include <cstring>

#include "machine/machine.h"
#include "machine/romfont.h"

namespace pav {

namespace {

// Turns real-mode addresses and port numbers into reads and writes of fields in the Machine
// record. ReadMemory and WriteMemory form a linear address, try the adapter's text buffer first,
// then fall back to the fixed areas. OutPort gathers multi-write settings such as the start
// address and the speaker divisor, and hands a copy of the earlier speaker state to
// NoteSpeakerChange, which decides whether listeners hear of it. DisplayedCellsInto later combines
// the active page with the start address set through the ports.
constexpr uint32_t kBiosData = 0x400;
constexpr uint32_t kRomFont = 0xFFA6E;  // F000:FA6E

// A segment counts in units of 16 bytes, so 0x40:0x17 becomes 0x417.
uint32_t Linear(uint16_t segment, uint16_t offset) {
  return (uint32_t(segment) << 4) + offset;
}

uint8_t Byte(uint32_t value, int index) { return (value >> (8 * index)) & 0xFF; }

// off counts from 0x400. Words are split low byte first: offset 0x21 is 3 bytes into the key
// buffer, so it gives the high byte of keyBuffer[1]. Offsets with no field behind them read as 0.
uint8_t BiosDataByte(const Machine& m, uint32_t off) {
  if (off >= 0x1E && off < 0x1E + 2 * kKeyBufferWords) {
    uint16_t w = m.keyBuffer[(off - 0x1E) / 2];
    return Byte(w, (off - 0x1E) % 2);
  }
  if (off >= 0x50 && off < 0x60) return Byte(m.cursorPos[(off - 0x50) / 2], (off - 0x50) % 2);
  switch (off) {
    case 0x17: return m.keyFlags;
    case 0x1A: return Byte(m.keyHead, 0);
    case 0x1B: return Byte(m.keyHead, 1);
    case 0x1C: return Byte(m.keyTail, 0);
    case 0x1D: return Byte(m.keyTail, 1);
    case 0x49: return m.videoMode;
    case 0x4A: return Byte(m.columns, 0);
    case 0x4B: return Byte(m.columns, 1);
    case 0x4C: return Byte(m.pageSize, 0);
    case 0x4D: return Byte(m.pageSize, 1);
    // The page's byte offset in video memory: page 1 of 4096 bytes starts at 0x1000, so this byte
    // is 0x00 and the next 0x10.
    case 0x4E: return Byte(uint32_t(m.activePage) * m.pageSize, 0);
    case 0x4F: return Byte(uint32_t(m.activePage) * m.pageSize, 1);
    case 0x60: return m.cursorEnd;
    case 0x61: return m.cursorStart;
    case 0x62: return m.activePage;
    case 0x63: return m.crtPortLow;
    case 0x64: return 0x03;
    case 0x6C: case 0x6D: case 0x6E: case 0x6F: return Byte(TickCount(m), off - 0x6C);
    case 0x84: return IsMonochromeAdapter(m.adapter) || m.adapter == AdapterKind::Cga ? 0 : m.rowsMinus1;
    case 0x85: return m.adapter == AdapterKind::Vga ? 16 : (m.adapter == AdapterKind::Ega ? 14 : 8);
    default: return 0;
  }
}

}  // namespace

uint16_t TextSegment(const Machine& m) {
  return IsMonochromeAdapter(m.adapter) ? 0xB000 : 0xB800;
}

uint8_t ReadMemory(const Machine& m, uint16_t segment, uint16_t offset) {
  uint32_t a = Linear(segment, offset);
  uint32_t text = uint32_t(TextSegment(m)) << 4;
  if (a >= text && a < text + kVideoBytes) return m.video[a - text];
  if (a >= kBiosData && a < kBiosData + 0x100) return BiosDataByte(m, a - kBiosData);
  // Vector 33h lies at 4 * 0x33 = 0xCC. All four bytes read alike, which lets a program tell a set
  // vector from a zero one but gives no real handler address.
  if (a >= 0xCC && a < 0xD0) return m.int33Vector ? 0xC8 : 0;  // interrupt 33h vector
  // 128 glyphs of 8 bytes each; the glyph of 'A' (65) starts 520 bytes in.
  if (a >= kRomFont && a < kRomFont + 128 * 8) return RomFont8x8()[a - kRomFont];
  return 0;
}

void WriteMemory(Machine& m, uint16_t segment, uint16_t offset, uint8_t value) {
  uint32_t a = Linear(segment, offset);
  uint32_t text = uint32_t(TextSegment(m)) << 4;
  if (a >= text && a < text + kVideoBytes) {
    m.video[a - text] = value;
    return;
  }
  // Outside the text buffer and the BIOS data area a write is dropped without a sign.
  if (a < kBiosData || a >= kBiosData + 0x100) return;
  uint32_t off = a - kBiosData;
  // Replaces one half of a word and keeps the other: 0x1E61 with index 1 and value 0x30 becomes
  // 0x3061.
  auto setByte = [&](uint16_t& word, int index) {
    word = index == 0 ? uint16_t((word & 0xFF00) | value) : uint16_t((word & 0x00FF) | (value << 8));
  };
  switch (off) {
    case 0x17: m.keyFlags = value; break;
    case 0x1A: setByte(m.keyHead, 0); break;
    case 0x1B: setByte(m.keyHead, 1); break;
    case 0x1C: setByte(m.keyTail, 0); break;
    case 0x1D: setByte(m.keyTail, 1); break;
    default:
      if (off >= 0x1E && off < 0x1E + 2 * kKeyBufferWords) {
        setByte(m.keyBuffer[(off - 0x1E) / 2], (off - 0x1E) % 2);
      }
      break;
  }
  // Emptying the buffer by its pointers is a flush: the keys held for it go too.
  if (off >= 0x1A && off <= 0x1D && m.keyHead == m.keyTail) m.keysAhead.clear();
}

// Takes a mutable machine because reading a status port advances statusReads. The alternation lets
// a program's loop that waits for a status bit to rise or fall come to an end.
uint8_t InPort(Machine& m, uint16_t port) {
  static_assert(sizeof(m.speaker.port61) == 1);
  switch (port) {
    case 0x3DA:  // CGA status: bit 0 (retrace) and bit 3 alternate on every read
      if (IsMonochromeAdapter(m.adapter)) return 0xFF;
      m.statusReads++;
      return (m.statusReads & 1) ? 0x09 : 0x00;
    case 0x3BA:  // monochrome status: bit 7 is vertical sync on a Hercules card
      if (!IsMonochromeAdapter(m.adapter)) return 0xFF;
      m.statusReads++;
      return m.adapter == AdapterKind::Hercules && (m.statusReads & 1) ? 0x80 : 0x00;
    case 0x61: return m.speaker.port61;
    default: return 0xFF;
  }
}

void OutPort(Machine& m, uint16_t port, uint8_t value) {
  bool colour = !IsMonochromeAdapter(m.adapter);
  switch (port) {
    case 0x3D4:
      if (colour) m.crtIndex = value;
      break;
    case 0x3D5:
      if (!colour) break;
      // The start address counts character cells, and each register replaces its own half. Writing
      // 0 to 0x0C and 80 to 0x0D gives 80, one 80-column row down.
      if (m.crtIndex == 0x0C) m.crtStart = uint16_t((m.crtStart & 0x00FF) | (value << 8));
      if (m.crtIndex == 0x0D) m.crtStart = uint16_t((m.crtStart & 0xFF00) | value);
      break;
    case 0x3D9:
      if (colour) m.border = value & 0x0F;
      break;
    case 0x43:
      if (value == 0xB6) m.speaker.latchLow = true;
      break;
    case 0x42: {
      // The divisor comes in two writes, low byte first: 0xEB then 0x03 gives 0x03EB. Listeners
      // are told after the second, so a half-written divisor goes unheard. The copy must be taken
      // before the fields change, or there is nothing to compare with.
      Speaker before = m.speaker;
      if (m.speaker.latchLow) {
        m.speaker.pending = value;
        m.speaker.latchLow = false;
      } else {
        m.speaker.divisor = uint16_t(m.speaker.pending | (value << 8));
        m.speaker.latchLow = true;
        NoteSpeakerChange(m, before);
      }
      break;
    }
    case 0x61: {
      Speaker before = m.speaker;
      m.speaker.port61 = value;
      NoteSpeakerChange(m, before);
      break;
    }
    default:
      break;
  }
}

// A new divisor counts only while the speaker sounds; set in silence, it is heard once the speaker
// is turned on.
bool SpeakerChangeHeard(const Speaker& before, const Speaker& after) {
  bool wasOn = SpeakerSounding(before), isOn = SpeakerSounding(after);
  return wasOn != isOn || (isOn && before.divisor != after.divisor);
}

// m.speaker must already hold the new state, since the listeners, and after them the host, are
// given the machine itself.
void NoteSpeakerChange(Machine& m, const Speaker& before) {
  if (!SpeakerChangeHeard(before, m.speaker)) return;
  for (auto& listener : m.speakerListeners) listener(m);
  if (m.host) m.host->SpeakerChanged(m);
}

std::vector<uint16_t> DisplayedCells(const Machine& m) {
  std::vector<uint16_t> cells(kScreenCells);
  DisplayedCellsInto(m, cells);
  return cells;
}

void DisplayedCellsInto(const Machine& m, std::span<uint16_t> cells) {
  // In bytes, while crtStart is in cells: page 1 of 4096 bytes with crtStart 80 starts at 4096 +
  // 160 = 4256.
  uint32_t start = uint32_t(m.activePage) * m.pageSize + uint32_t(m.crtStart) * 2;
  // A shorter span gets the first cells; entries of a longer one past the screen stay untouched.
  size_t n = std::min(cells.size(), size_t(kScreenCells));
  // A straight copy needs a host that stores the low byte first and a screen that does not run
  // past the end of video memory. Otherwise the loop below builds each cell and wraps the offset.
  if (std::endian::native == std::endian::little && start % kVideoBytes + 2 * n <= kVideoBytes) {
    // The page as it lies in video memory: character, attribute, ...
    std::memcpy(cells.data(), m.video.data() + start % kVideoBytes, 2 * n);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    uint32_t o = (start + uint32_t(i) * 2) % kVideoBytes;
    cells[i] = uint16_t(m.video[o] | (m.video[o + 1] << 8));
  }
}

}  // namespace pav
