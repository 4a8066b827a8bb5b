// SPDX-License-Identifier: MIT
// Screen files: a 7-byte header (FDh, segment, offset, length, all
// little-endian) followed by the cells, character then attribute.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace pav {

inline constexpr int kScreenFileBytes = 4007;

// Reads a screen file into a 2000-cell slot: the header is skipped, at most
// min(length field, 4000) bytes are read, and a short file leaves the rest
// of the slot as it was.  False when the file cannot be opened.
bool ReadScreenFile(Console& con, std::string_view name,
                    std::span<uint16_t> slot);

// Decodes the bytes of a screen file the same way (for tools and tests).
void DecodeScreenFile(std::span<const uint8_t> bytes, std::span<uint16_t> slot);
// The 4007 bytes of a screen file holding the cells.
std::vector<uint8_t> EncodeScreenFile(std::span<const uint16_t> cells,
                                      uint16_t segment);
// A screen file of rows of 80 cells (a taller screen than the PC's 25
// rows): length field 160 x rows, missing cells as zero words.
std::vector<uint8_t> EncodeScreenFileRows(std::span<const uint16_t> cells,
                                          int rows, uint16_t segment);
// Writes a screen file to a POSIX path; false on failure.
bool WriteScreenFile(const std::string& path, std::span<const uint16_t> cells,
                     uint16_t segment);

// The 2000 cells of the displayed page (from the display start address).
std::vector<uint16_t> DisplayedCells(const Machine& m);
// The same into cells (at most 2000 of them).
void DisplayedCellsInto(const Machine& m, std::span<uint16_t> cells);
// Writes the displayed page as a screen file.
bool DumpScreen(const Machine& m, const std::string& path);

}  // namespace pav
