// SPDX-License-Identifier: MIT
// Screen files: reading into a slot (the length field says how much, at
// most one screen of it is taken) and writing the displayed page.
#include "console/screenfile.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace pav {

namespace {
constexpr int kHeaderBytes = 7;
constexpr int kScreenBytes = 4000;
}  // namespace

void DecodeScreenFile(std::span<const uint8_t> bytes, std::span<uint16_t> slot) {
  if (bytes.size() < kHeaderBytes) return;
  size_t length = bytes[5] | (bytes[6] << 8);
  size_t available = bytes.size() - kHeaderBytes;
  size_t n = std::min({length, available, size_t(kScreenBytes), slot.size() * 2});
  for (size_t i = 0; i < n; ++i) {
    uint16_t& cell = slot[i / 2];
    uint8_t b = bytes[kHeaderBytes + i];
    cell = (i % 2 == 0) ? uint16_t((cell & 0xFF00) | b) : uint16_t((cell & 0x00FF) | (b << 8));
  }
}

bool ReadScreenFile(Console& con, std::string_view name, std::span<uint16_t> slot) {
  if (!UsableDosName(name)) return false;
  Machine& m = *con.m;
  int h = DosOpen(m.dos, std::string(name), DosOpenMode::Read);
  if (h < 0) return false;
  std::vector<uint8_t> bytes(kHeaderBytes + kScreenBytes);
  long total = 0;
  while (total < long(bytes.size())) {
    long n = DosRead(m.dos, h, bytes.data() + total, long(bytes.size()) - total);
    if (n <= 0) break;
    total += n;
  }
  DosClose(m.dos, h);
  bytes.resize(size_t(total));
  DecodeScreenFile(bytes, slot);
  return true;
}

std::vector<uint8_t> EncodeScreenFile(std::span<const uint16_t> cells, uint16_t segment) {
  return EncodeScreenFileRows(cells, kScreenCells / 80, segment);
}

std::vector<uint8_t> EncodeScreenFileRows(std::span<const uint16_t> cells, int rows,
                                          uint16_t segment) {
  int count = std::clamp(rows, 0, 0xFFFF / 160) * 80;
  uint16_t length = uint16_t(count * 2);
  std::vector<uint8_t> out = {0xFD, uint8_t(segment & 0xFF), uint8_t(segment >> 8), 0, 0,
                              uint8_t(length & 0xFF), uint8_t(length >> 8)};
  out.reserve(size_t(kHeaderBytes + count * 2));
  for (int i = 0; i < count; ++i) {
    uint16_t c = size_t(i) < cells.size() ? cells[i] : 0;
    out.push_back(uint8_t(c & 0xFF));
    out.push_back(uint8_t(c >> 8));
  }
  return out;
}

bool WriteScreenFile(const std::string& path, std::span<const uint16_t> cells, uint16_t segment) {
  std::vector<uint8_t> bytes = EncodeScreenFile(cells, segment);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::vector<uint16_t> DisplayedCells(const Machine& m) {
  std::vector<uint16_t> cells(kScreenCells);
  DisplayedCellsInto(m, cells);
  return cells;
}

void DisplayedCellsInto(const Machine& m, std::span<uint16_t> cells) {
  uint32_t start = uint32_t(m.activePage) * m.pageSize + uint32_t(m.crtStart) * 2;
  size_t n = std::min(cells.size(), size_t(kScreenCells));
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

bool DumpScreen(const Machine& m, const std::string& path) {
  return WriteScreenFile(path, DisplayedCells(m), TextSegment(m));
}

}  // namespace pav
