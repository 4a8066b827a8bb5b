// SPDX-License-Identifier: MIT
// Screen library files, as the library program writes them and the player
// reads them.
//
// A library is a 7-byte header laid out like a screen file's (FDh, segment
// B800h, offset 0, the number of bytes that follow), then 16-bit
// little-endian words W: W[0] the number of entries N, W[1] the signature
// 26, W[2..6] zero; for entry i = 1..N the seven words W[7i..7i+6]: the word
// index p of its packed window, the packed window's length in bytes, the
// display rows it was made for in the high byte (always 25 here) and the
// name, 8 bytes of capitals padded with zero bytes.  The packed windows
// (formats/packed_window.h) follow the index, each starting on a word.  The
// player reads at most 65535 bytes after the header, so the writer never
// makes a larger library.
//
// Both readings go through the index W and one entry decoder.  The lenient
// one (the player's OPEN and SHOW, and the script checker) keeps W as the
// player does and finds entries in it by name as SHOW does; an entry whose
// pointer, window or cells do not lie inside W, or whose window is not on
// the screen, is one SHOW does not show.  The strict one (the library
// program) decodes the whole file and refuses it for any such entry.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/packed_window.h"

namespace pav {

inline constexpr int kLibrarySignature = 26;
inline constexpr int kLibraryEntryWords = 7;
inline constexpr long kLibraryMaxBody = 65535;

struct LibraryEntry {
  std::string name;  // at most 8 capitals
  LibraryWindow window;
  int rows = 25;                // display rows the entry was made for
  std::vector<uint8_t> packed;  // window bytes and packed cells
};

struct Library {
  std::vector<LibraryEntry> entries;
};

// --- names -----------------------------------------------------------------

// The name SHOW looks up: blanks trimmed from both ends, a-z in capitals.
std::string WantedEntryName(std::string_view name);
// The stored form of a name: the wanted form, its first 8 characters.
std::string LibraryEntryName(std::string_view name);
// Whether a stored name can be shown: 1-8 characters, none of them a blank
// or a control character (SHOW takes the name up to its first blank).
bool UsableEntryName(const std::string& stored);

// --- the lenient reading: the index W ------------------------------------------

// The size of the player's index for a file of `fileSize` bytes:
// (size - 8) / 2 + 1 words, at least one and at most what 65535 bytes give.
size_t LibraryIndexWords(long fileSize);
// The index OPEN makes of the bytes read after the header (at most those
// words) of a file of `fileSize` bytes: all zero, with no entries, unless
// the file holds at least two words and the signature; an odd last byte
// is the low byte of a word.
std::vector<uint16_t> LenientLibraryIndex(std::span<const uint8_t> body, long fileSize);
// Entry 1..N whose 8 name bytes match the wanted name, or 0: the wanted
// name is taken as zero bytes past its end, a stored zero byte against a
// blank matches the whole name.
int FindLibraryEntry(std::span<const uint16_t> index, std::string_view wanted);
// The packed window of entry i (its window bytes and cells, exactly as
// many bytes as the cells take) and its window.  False when the entry's
// index words, window or cells lie outside the index, or its window is not
// on the 25 x 80 screen.
bool EntryWindow(std::span<const uint16_t> index, int entry, std::vector<uint8_t>& packed,
                 LibraryWindow& window);

// --- the strict reading and the writer -----------------------------------------

// Reads a whole library; false with a message when the file is not one
// (no signature, entries or windows outside the file, bad windows).
bool DecodeLibrary(std::span<const uint8_t> bytes, Library& lib, std::string& error);
// The file's bytes, header included.  False (with a message) when the
// library would be larger than the player reads.
bool EncodeLibrary(const Library& lib, std::vector<uint8_t>& bytes, std::string& error);
// The entry of this name (in its stored form), or -1.
int FindEntry(const Library& lib, std::string_view name);
// A file that starts as a library does: a screen file's header and the
// signature.
bool LooksLikeLibrary(std::span<const uint8_t> head);

}  // namespace pav
