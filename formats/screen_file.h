// SPDX-License-Identifier: MIT
// Screen files: a 7-byte header (FDh, the segment the screen was saved
// from, the offset 0, the length of what follows, all little-endian), then
// the cells row by row, character then attribute.  A screen library starts
// with the same header (formats/library_file.h).
//
// The lenient reading (the player's LOAD, a parent's screen) skips the
// header unread and takes at most min(length field, 4000) bytes of what
// follows; the strict reading (the tools) takes nothing from a file that
// does not start with the FDh mark.  Both leave the cells a short file
// does not reach as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/reading.h"

namespace pav {

inline constexpr int kScreenFileHeaderBytes = 7;
inline constexpr int kScreenFileDataBytes = 4000;  // one screen of 25 rows
inline constexpr int kScreenFileBytes = kScreenFileHeaderBytes + kScreenFileDataBytes;
inline constexpr uint8_t kScreenFileMark = 0xFD;
inline constexpr uint16_t kColourTextSegment = 0xB800;

// What the first bytes of a file say, as a screen file's header.
struct ScreenFileHeader {
  bool whole = false;   // the file has the 7 bytes of a header
  bool marked = false;  // ... and they start with FDh
  uint16_t segment = 0, offset = 0, length = 0;
  size_t dataBytes = 0;  // what follows the header in the file
};

ScreenFileHeader ReadScreenFileHeader(std::span<const uint8_t> bytes);
// The bytes of cells a reading takes: what the length field gives and the
// file holds, at most one screen.
size_t ScreenDataBytes(const ScreenFileHeader& h);
// The file ends before the cells its length field gives (of one screen).
bool ShortOfItsLength(const ScreenFileHeader& h);
// The header of a screen file or a library: the mark and offset 0 (how a
// program tells one from a script).
bool LooksLikeScreenFile(std::span<const uint8_t> head);

// Decodes a screen file into a slot of at most 2000 cells and says what its
// header is; the strict reading takes no cells when it is not marked.
ScreenFileHeader DecodeScreenFile(std::span<const uint8_t> bytes, std::span<uint16_t> slot,
                                  Reading mode = Reading::Lenient);

// The 4007 bytes of a screen file holding the cells.
std::vector<uint8_t> EncodeScreenFile(std::span<const uint16_t> cells, uint16_t segment);
// A screen file of rows of 80 cells (a taller screen than the PC's 25
// rows): length field 160 x rows, missing cells as zero words.
std::vector<uint8_t> EncodeScreenFileRows(std::span<const uint16_t> cells, int rows, uint16_t segment);

}  // namespace pav
