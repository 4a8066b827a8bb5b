// SPDX-License-Identifier: MIT
// The central directory of a ZIP archive in memory, read as it is stored:
// where it begins and how many entries it states (from the end of central
// directory record, or the ZIP64 record it points to), and each entry's
// fields with its name's bytes, every one of them.  The web page's reader
// finds its entries with it; the desktop's takes the names from it, since
// libzip turns a NUL inside a name into a blank.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pav {

struct ZipDirectory {
  uint64_t count = 0;  // the entries it states
  uint64_t at = 0;     // where its first entry is
};

// False with the reason when there is no usable end record.
bool FindZipDirectory(std::span<const uint8_t> bytes, ZipDirectory& directory, std::string& error);

struct ZipCentralEntry {
  std::string_view name;  // the bytes stored, within the archive's bytes
  uint16_t madeBy = 0, flags = 0, method = 0;
  uint32_t crc = 0, packedSize = 0, size = 0, attributes = 0, localOffset = 0;
  uint64_t next = 0;  // where the next entry begins
};

// The entry that begins at `at`; false with the reason when there is none.
bool ReadZipCentralEntry(std::span<const uint8_t> bytes, uint64_t at, ZipCentralEntry& entry,
                         std::string& error);

// Little-endian fields.  Offsets are 64-bit whatever size_t is: in
// WebAssembly it has 32 bits, and an offset the archive states plus a
// length could wrap around.
uint16_t ZipU16(std::span<const uint8_t> b, uint64_t at);
uint32_t ZipU32(std::span<const uint8_t> b, uint64_t at);

}  // namespace pav
