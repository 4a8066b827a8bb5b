// SPDX-License-Identifier: MIT
// Reading and writing screen files (the format is described in
// screen_file.h).
#include "formats/screen_file.h"

#include <algorithm>

#include "machine/machine.h"

namespace pav {

namespace {

// The caller must make sure that at + 1 is inside the bytes.
uint16_t WordAt(std::span<const uint8_t> bytes, size_t at) {
  return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

ScreenFileHeader ReadScreenFileHeader(std::span<const uint8_t> bytes) {
  ScreenFileHeader h;
  // Too few bytes give the default header: not whole, not marked, all numbers zero. The functions
  // below can then take it without a check of their own.
  if (bytes.size() < size_t(kScreenFileHeaderBytes)) return h;
  h.whole = true;
  h.marked = bytes[0] == kScreenFileMark;
  h.segment = WordAt(bytes, 1);
  h.offset = WordAt(bytes, 3);
  h.length = WordAt(bytes, 5);
  h.dataBytes = bytes.size() - kScreenFileHeaderBytes;
  return h;
}

size_t ScreenDataBytes(const ScreenFileHeader& h) {
  // A length field of 65535 over 5000 bytes of data gives 4000.
  return std::min({size_t(h.length), h.dataBytes, size_t(kScreenFileDataBytes)});
}

bool ShortOfItsLength(const ScreenFileHeader& h) {
  // The length is capped at one screen first, so a field of 8000 with 4000 bytes present is not
  // short.
  return h.dataBytes < std::min(size_t(h.length), size_t(kScreenFileDataBytes));
}

bool LooksLikeScreenFile(std::span<const uint8_t> head) {
  ScreenFileHeader h = ReadScreenFileHeader(head);
  return h.marked && h.offset == 0;
}

ScreenFileHeader DecodeScreenFile(std::span<const uint8_t> bytes, std::span<uint16_t> slot, Reading mode) {
  ScreenFileHeader h = ReadScreenFileHeader(bytes);
  if (!h.whole || (mode == Reading::Strict && !h.marked)) return h;
  // The slot may be smaller than a screen, so its own size in bytes also limits the copy.
  size_t n = std::min(ScreenDataBytes(h), slot.size() * 2);
  for (size_t i = 0; i < n; ++i) {
    uint16_t& cell = slot[i / 2];
    uint8_t b = bytes[kScreenFileHeaderBytes + i];
    // Each byte replaces only its half of the cell. With three bytes of data, cell 1 gets a new
    // character and keeps its old attribute.
    cell = (i % 2 == 0) ? uint16_t((cell & 0xFF00) | b) : uint16_t((cell & 0x00FF) | (b << 8));
  }
  return h;
}

std::vector<uint8_t> EncodeScreenFile(std::span<const uint16_t> cells, uint16_t segment) {
  return EncodeScreenFileRows(cells, kScreenRows, segment);
}

std::vector<uint8_t> EncodeScreenFileRows(std::span<const uint16_t> cells, int rows, uint16_t segment) {
  // The length field has 16 bits, so at most 65535 / 160 = 409 rows are written, 65440 bytes; a
  // negative count gives none.
  int count = std::clamp(rows, 0, 0xFFFF / (2 * kScreenColumns)) * kScreenColumns;
  uint16_t length = uint16_t(count * 2);
  std::vector<uint8_t> out = {kScreenFileMark, uint8_t(segment & 0xFF), uint8_t(segment >> 8), 0, 0,
                              uint8_t(length & 0xFF), uint8_t(length >> 8)};
  out.reserve(size_t(kScreenFileHeaderBytes + count * 2));
  for (int i = 0; i < count; ++i) {
    uint16_t c = size_t(i) < cells.size() ? cells[i] : 0;
    out.push_back(uint8_t(c & 0xFF));
    out.push_back(uint8_t(c >> 8));
  }
  return out;
}

}  // namespace pav
