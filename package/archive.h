// SPDX-License-Identifier: MIT
// Reading a package through any ZIP reader.  A reader only finds the
// entries of the archive's central directory and inflates a member; every
// rule of the package is checked here, once for every reader: the number
// of members, each name, kind, method and stated size, the sizes together
// and against the manifest, each member's inflated size against the one it
// states, the manifest and the script.  Everything a directory states is
// checked before a byte is inflated, and a member is never inflated past
// one byte more than it states, so a package that lies about its sizes (a
// zip bomb) costs at most the limits.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "package/package.h"

namespace pav {

// One entry of an archive's central directory, as its reader finds it.
struct ArchiveEntry {
  std::string_view name;  // as stored; valid until the next entry is asked for
  bool plainFile = true;  // not a link, a device or another special file
  bool encrypted = false;
  uint16_t method = 0;  // as ZIP numbers them: 0 stored, 8 deflated
  uint64_t size = 0;    // inflated, as stated
  uint64_t packedSize = 0;
};

inline constexpr uint16_t kZipStored = 0, kZipDeflated = 8;

// Whether the external attributes of an entry made on a Unix system (its
// mode in the upper 16 bits) are those of a plain file or a directory.
bool PlainUnixMode(uint32_t attributes);

// A member the directory states, checked, before it is read.
struct StatedMember {
  uint64_t entry = 0;  // its place in the directory
  std::string name;    // the checked '/' form
  uint64_t size = 0, packedSize = 0;
};

class ArchiveReader {
 public:
  virtual ~ArchiveReader() = default;
  // The number of entries the directory states.
  virtual uint64_t EntryCount() = 0;
  // Entry i; they are asked for in order, from 0.  False with the reason
  // when the directory is damaged there.
  virtual bool Entry(uint64_t i, ArchiveEntry& out, std::string& error) = 0;
  // The member inflated: all of its bytes, or, when it holds more than it
  // states, at least one more than it states and perhaps no more.  The CRC
  // is checked when the size is the stated one.  False with the reason
  // when the data is damaged.
  virtual bool Inflate(const StatedMember& member, std::vector<uint8_t>& bytes, std::string& error) = 0;
};

// Opens an archive in memory; null with the reason when it is none.
using ArchiveOpener = std::unique_ptr<ArchiveReader> (*)(std::span<const uint8_t> bytes, std::string& error);

// Reads and checks a whole package through the reader `open` makes; false
// with the reason for a damaged or hostile one, and then `package` is left
// empty.
bool ReadPackageWith(ArchiveOpener open, std::span<const uint8_t> bytes, Package& package, std::string& error);

}  // namespace pav
