// SPDX-License-Identifier: MIT
// Screen library files: packing windows, writing the header, index and
// windows, and reading them back with every position checked against the
// file's size (the format is described in library_file.h).
#include "tools/library_file.h"

#include <algorithm>

#include "player/library.h"

namespace pav {

namespace {

constexpr int kEscape = 0x07;
constexpr int kHeaderBytes = 7;

int WindowCells(const LibraryWindow& w) {
  return (w.bottom - w.top + 1) * (w.right - w.left + 1);
}

// The four leading bytes stand in the order of the struct's fields. There is no length check here,
// so callers make sure first that four bytes are present.
LibraryWindow WindowOf(std::span<const uint8_t> packed) {
  return {packed[0], packed[1], packed[2], packed[3]};
}

// The screen index of the n-th cell of a window.
size_t CellIndex(const LibraryWindow& w, int n) {
  // Cells are numbered row by row inside the window, not across the screen. In the window
  // 3,11,5,20 (width 10), cell 25 lies two rows down and five columns in: 4 * 80 + 15 = 335.
  int width = w.right - w.left + 1;
  return size_t(w.top - 1 + n / width) * kScreenColumns + size_t(w.left - 1 + n % width);
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = uint8_t(value & 0xFF);
  bytes[at + 1] = uint8_t(value >> 8);
}

// The index counts words from the start of the body, after the 7-byte header. Callers check the
// range beforehand.
uint16_t GetWord(std::span<const uint8_t> body, size_t word) {
  return uint16_t(body[2 * word] | (body[2 * word + 1] << 8));
}

// Walks the packed cells; calls put(n, cell) for each decoded cell unless
// put is null.  Returns the bytes used, 0 when the data ends too soon.
template <typename Put>
size_t WalkCells(std::span<const uint8_t> packed, Put put) {
  if (packed.size() < 4) return 0;
  LibraryWindow w = WindowOf(packed);
  if (!ValidWindow(w)) return 0;
  int total = WindowCells(w);
  size_t i = 4;
  int done = 0;
  while (done < total) {
    int repeat = 1;
    // The two bytes after an escape and its count are taken as a cell without another escape test,
    // which is how a literal 07h gets through: 07 00 07 1F is the single cell 1F07h.
    if (i + 1 < packed.size() && packed[i] == kEscape) {
      repeat = packed[i + 1] + 1;
      i += 2;
    }
    if (i + 1 >= packed.size()) return 0;
    uint16_t cell = uint16_t(packed[i] | (packed[i + 1] << 8));
    i += 2;
    // A run that claims more cells than the window has left is cut off here, so put never sees an
    // n outside the window.
    for (int k = 0; k < repeat && done < total; ++k) put(done++, cell);
  }
  // A valid window has at least one cell, so success returns 6 or more and cannot be confused with
  // the 0 of a failure. Bytes after the last cell are not counted.
  return i;
}

}  // namespace

std::string LibraryEntryName(std::string_view name) { return WantedEntryName(name).substr(0, 8); }

bool UsableEntryName(const std::string& stored) {
  if (stored.empty() || stored.size() > 8) return false;
  return std::all_of(stored.begin(), stored.end(),
                     [](char c) { return uint8_t(c) > ' ' && c != 0x7F; });
}

bool ValidWindow(const LibraryWindow& w) {
  return w.top >= 1 && w.top <= w.bottom && w.bottom <= kScreenRows && w.left >= 1 &&
         w.left <= w.right && w.right <= kScreenColumns;
}

std::vector<uint8_t> PackWindow(std::span<const uint16_t> screen, const LibraryWindow& w) {
  std::vector<uint8_t> out = {uint8_t(w.top), uint8_t(w.left), uint8_t(w.bottom),
                              uint8_t(w.right)};
  // A bad window yields just its four bytes, which PackedLength then measures as 0.
  if (!ValidWindow(w)) return out;
  int total = WindowCells(w);
  auto cellAt = [&](int n) {
    size_t at = CellIndex(w, n);
    return at < screen.size() ? screen[at] : uint16_t(0);
  };
  for (int n = 0; n < total;) {
    uint16_t cell = cellAt(n);
    // The count byte holds run - 1, hence the limit of 256. Runs continue across the window's row
    // ends: a blank full screen is seven runs of 256 and one of 208, 36 bytes with the window.
    int run = 1;
    while (n + run < total && run < 256 && cellAt(n + run) == cell) ++run;
    // A run pays from three cells on; a literal 07h must be escaped anyway.
    if (run >= 3 || (cell & 0xFF) == kEscape) {
      out.push_back(kEscape);
      out.push_back(uint8_t(run - 1));
    } else {
      // Of two equal cells only the first is written now; the second is examined afresh on the
      // next turn.
      run = 1;
    }
    out.push_back(uint8_t(cell & 0xFF));
    out.push_back(uint8_t(cell >> 8));
    n += run;
  }
  return out;
}

bool UnpackCells(std::span<const uint8_t> packed, std::span<uint16_t> screen) {
  // This first pass writes nothing, so damaged data leaves the screen untouched instead of half
  // drawn.
  if (PackedLength(packed) == 0) return false;
  LibraryWindow w = WindowOf(packed);
  WalkCells(packed, [&](int n, uint16_t cell) {
    size_t at = CellIndex(w, n);
    if (at < screen.size()) screen[at] = cell;
  });
  return true;
}

size_t PackedLength(std::span<const uint8_t> packed) {
  return WalkCells(packed, [](int, uint16_t) {});
}

bool EncodeLibrary(const Library& lib, std::vector<uint8_t>& bytes, std::string& error) {
  size_t n = lib.entries.size();
  size_t body = 2 * kLibraryEntryWords * (n + 1);
  // Odd lengths are rounded up to keep each window on a word. This sum must agree with the way
  // word advances below, or the copies would run past the buffer.
  for (const LibraryEntry& e : lib.entries) body += (e.packed.size() + 1) & ~size_t(1);
  if (body > size_t(kLibraryMaxBody)) {
    error = "library too large (" + std::to_string(body) + " bytes; the player reads " +
            std::to_string(kLibraryMaxBody) + ")";
    return false;
  }
  // Zero filling supplies the header's offset, the unused words, the name padding and any odd byte
  // after a window.
  bytes.assign(kHeaderBytes + body, 0);
  bytes[0] = 0xFD;
  PutWord(bytes, 1, 0xB800);
  PutWord(bytes, 5, uint16_t(body));
  PutWord(bytes, kHeaderBytes, uint16_t(n));
  PutWord(bytes, kHeaderBytes + 2, kLibrarySignature);
  // Windows start right behind the index: with one entry at word 14, which is file byte 7 + 28 =
  // 35.
  size_t word = kLibraryEntryWords * (n + 1);
  for (size_t i = 0; i < n; ++i) {
    const LibraryEntry& e = lib.entries[i];
    size_t at = kHeaderBytes + 2 * kLibraryEntryWords * (i + 1);
    PutWord(bytes, at, uint16_t(word));
    PutWord(bytes, at + 2, uint16_t(e.packed.size()));
    PutWord(bytes, at + 4, uint16_t(e.rows << 8));
    for (size_t j = 0; j < 8 && j < e.name.size(); ++j) bytes[at + 6 + j] = uint8_t(e.name[j]);
    std::copy(e.packed.begin(), e.packed.end(), bytes.begin() + long(kHeaderBytes + 2 * word));
    word += (e.packed.size() + 1) / 2;
  }
  return true;
}

bool DecodeLibrary(std::span<const uint8_t> bytes, Library& lib, std::string& error) {
  lib.entries.clear();
  if (bytes.size() < kHeaderBytes + 4 || bytes[0] != 0xFD) {
    error = "not a screen library (too short or no FDh header)";
    return false;
  }
  std::span<const uint8_t> body = bytes.subspan(kHeaderBytes);
  // The header's own length field is not consulted; the body is what the file holds, up to the
  // player's limit.
  if (body.size() > size_t(kLibraryMaxBody)) body = body.first(kLibraryMaxBody);
  size_t words = body.size() / 2;
  if (GetWord(body, 1) != kLibrarySignature) {
    error = "not a screen library (no signature)";
    return false;
  }
  size_t n = GetWord(body, 0);
  // The extra slot is the one holding the count and signature. Once this passes, every index read
  // in the loop below is inside the body.
  if (kLibraryEntryWords * (n + 1) > words) {
    error = "damaged library: the index of " + std::to_string(n) + " entries runs past the file";
    return false;
  }
  for (size_t i = 1; i <= n; ++i) {
    size_t at = kLibraryEntryWords * i;
    size_t p = GetWord(body, at);
    LibraryEntry e;
    for (size_t j = 0; j < 8 && body[2 * (at + 3) + j] != 0; ++j) {
      e.name.push_back(char(body[2 * (at + 3) + j]));
    }
    e.rows = GetWord(body, at + 2) >> 8;
    // A position past the end becomes an empty span, which PackedLength reports as 0, so it ends
    // in the same error as a truncated window.
    std::span<const uint8_t> rest = 2 * p < body.size() ? body.subspan(2 * p) : body.last(0);
    size_t length = PackedLength(rest);
    if (length == 0) {
      error = "damaged library: entry " + std::to_string(i) + " (" + e.name +
              ") has a bad window or runs past the file";
      return false;
    }
    e.window = WindowOf(rest);
    e.packed.assign(rest.begin(), rest.begin() + long(length));
    lib.entries.push_back(std::move(e));
  }
  return true;
}

int FindEntry(const Library& lib, std::string_view name) {
  std::string wanted = LibraryEntryName(name);
  for (size_t i = 0; i < lib.entries.size(); ++i) {
    // Only the wanted name is normalised; stored names are compared as they are, and the first of
    // several equal ones wins.
    if (lib.entries[i].name == wanted) return int(i);
  }
  return -1;
}

}  // namespace pav
