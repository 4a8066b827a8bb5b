// SPDX-License-Identifier: MIT
// Screen library files as the library program writes them and the player
// reads them.
//
// A library is a 7-byte header laid out like a screen file's (FDh, segment
// B800h, offset 0, the number of bytes that follow), then 16-bit
// little-endian words W: W[0] the number of entries N, W[1] the signature
// 26, W[2..6] zero; for entry i = 1..N the seven words W[7i..7i+6]: the word
// index p of its packed window, the packed window's length in bytes, the
// display rows it was made for in the high byte (always 25 here) and the
// name, 8 bytes of capitals padded with zero bytes.  The packed windows
// follow the index, each starting on a word: top, left, bottom, right, then
// the cells row by row, two bytes each (character, attribute), a run of k+1
// equal cells written as 07h, k and the cell once, and a literal character
// 07h escaped as a run of one.  The player reads at most 65535 bytes after
// the header, so the writer never makes a larger library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pav {

inline constexpr int kLibrarySignature = 26;
inline constexpr int kLibraryEntryWords = 7;
inline constexpr long kLibraryMaxBody = 65535;

struct LibraryWindow {
  int top = 1, left = 1, bottom = 25, right = 80;
};

struct LibraryEntry {
  std::string name;  // at most 8 capitals
  LibraryWindow window;
  int rows = 25;               // display rows the entry was made for
  std::vector<uint8_t> packed;  // window bytes and packed cells
};

struct Library {
  std::vector<LibraryEntry> entries;
};

// The stored form of a name: blanks trimmed from both ends, a-z in
// capitals, the first 8 characters.
std::string LibraryEntryName(std::string_view name);
// Whether a stored name can be shown: 1-8 characters, none of them a blank
// or a control character (SHOW takes the name up to its first blank).
bool UsableEntryName(const std::string& stored);

// A window on the 25 x 80 screen, top <= bottom and left <= right.
bool ValidWindow(const LibraryWindow& w);
// Packs the window of a 2000-cell screen (row stride 80).
std::vector<uint8_t> PackWindow(std::span<const uint16_t> screen,
                                const LibraryWindow& w);
// Decodes a packed window onto a 2000-cell screen, leaving the cells
// outside the window as they are.  False when the bytes do not hold the
// window's cells or the window is not on the screen.
bool UnpackCells(std::span<const uint8_t> packed, std::span<uint16_t> screen);
// The number of bytes of a packed window (window bytes and cells), 0 when
// the bytes end before its last cell or the window is not on the screen.
size_t PackedLength(std::span<const uint8_t> packed);

// The file's bytes, header included.  False (with a message) when the
// library would be larger than the player reads.
bool EncodeLibrary(const Library& lib, std::vector<uint8_t>& bytes,
                   std::string& error);
// Reads a whole library; false with a message when the file is not one
// (no signature, entries or windows outside the file, bad windows).
bool DecodeLibrary(std::span<const uint8_t> bytes, Library& lib,
                   std::string& error);

// The entry the player's SHOW would find for this name, or -1.
int FindEntry(const Library& lib, std::string_view name);

}  // namespace pav
