// SPDX-License-Identifier: MIT
#include "package/zip_directory.h"

#include <utility>

namespace pav {

namespace {

// As ZipU32 reads them: the bytes "PK" 05 06 in the archive give 0x06054b50.
constexpr uint32_t kEndSignature = 0x06054b50, kCentralSignature = 0x02014b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50, kZip64LocatorSignature = 0x07064b50;
// The lengths of the fixed parts only; names, extra fields and comments come on top.
constexpr size_t kEndBytes = 22, kCentralBytes = 46, kZip64EndBytes = 56, kZip64LocatorBytes = 20;

// Returns false so that a caller can set the reason and leave in one statement.
bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

// The low half comes first. The high half is widened before the shift, since a 32-bit value cannot
// be shifted by 32. The caller must have checked that eight bytes are there.
uint64_t U64(std::span<const uint8_t> b, uint64_t at) {
  return uint64_t(ZipU32(b, at)) | uint64_t(ZipU32(b, at + 4)) << 32;
}

// The end of central directory record: the last one, after which only
// its comment may follow.
bool FindEnd(std::span<const uint8_t> b, size_t& at) {
  if (b.size() < kEndBytes) return false;
  // Tries the last possible place first and goes down to 0. The index is lowered before the body
  // runs, so for 22 bytes it starts at 1 and the body sees 0, without an unsigned index passing
  // below zero.
  for (size_t i = b.size() - kEndBytes + 1; i-- > 0;) {
    // A signature inside a comment or a member's data is passed over unless the comment length
    // after it ends exactly at the archive's end.
    if (ZipU32(b, i) == kEndSignature && i + kEndBytes + ZipU16(b, i + 20) == b.size()) {
      at = i;
      return true;
    }
  }
  return false;
}

// A ZIP64 end record, where the locator before the end record points to
// one: the count and the place, in the fields the end record leaves at
// their largest.
bool ReadZip64End(std::span<const uint8_t> b, size_t end, ZipDirectory& d, uint64_t& size) {
  if (end < kZip64LocatorBytes || ZipU32(b, end - kZip64LocatorBytes) != kZip64LocatorSignature) return false;
  uint64_t at = U64(b, end - kZip64LocatorBytes + 8);
  // The offset comes from the archive and may be anything up to 64 bits: it is compared first and
  // then subtracted, as adding to it could wrap around.
  if (at > b.size() || b.size() - at < kZip64EndBytes || ZipU32(b, at) != kZip64EndSignature) return false;
  d.count = U64(b, at + 32);
  size = U64(b, at + 40);
  d.at = U64(b, at + 48);
  return ZipU32(b, at + 16) == 0 && ZipU32(b, at + 20) == 0 && U64(b, at + 24) == d.count;
}

}  // namespace

// Neither reader checks bounds; the caller makes sure that at + 2 or at + 4 bytes exist.
uint16_t ZipU16(std::span<const uint8_t> b, uint64_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t ZipU32(std::span<const uint8_t> b, uint64_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

bool FindZipDirectory(std::span<const uint8_t> b, ZipDirectory& d, std::string& error) {
  size_t end = 0;
  if (!FindEnd(b, end)) return Fail(error, "not a readable ZIP archive (no end of its central directory)");
  d.count = ZipU16(b, end + 10);
  d.at = ZipU32(b, end + 16);
  uint64_t size = ZipU32(b, end + 12);
  // A largest value may also be a real one, such as exactly 65535 entries, so an archive without a
  // ZIP64 record goes on with the end record's own fields.
  bool large = d.count == 0xFFFF || d.at == 0xFFFFFFFF || size == 0xFFFFFFFF;
  if (large && ReadZip64End(b, end, d, size)) {
    // The directory must lie wholly before the end record. Subtracting after the first test cannot
    // wrap, whatever the 64-bit fields say.
    if (d.at > end || end - d.at < size)
      return Fail(error, "not a readable ZIP archive (inconsistent directory)");
    return true;
  }
  if (ZipU16(b, end + 4) != 0 || ZipU16(b, end + 6) != 0 || ZipU16(b, end + 8) != d.count) {
    return Fail(error, "not a readable ZIP archive (it spans several disks)");
  }
  if (d.at + size > end) return Fail(error, "not a readable ZIP archive (inconsistent directory)");
  return true;
}

bool ReadZipCentralEntry(std::span<const uint8_t> b, uint64_t at, ZipCentralEntry& e, std::string& error) {
  // Testing the offset first keeps the subtraction from wrapping; the signature is read only once
  // 46 bytes are known to be there.
  if (at > b.size() || b.size() - at < kCentralBytes || ZipU32(b, at) != kCentralSignature) {
    return Fail(error, "not a readable ZIP archive (its central directory is damaged)");
  }
  uint64_t nameLength = ZipU16(b, at + 28), extra = ZipU16(b, at + 30), comment = ZipU16(b, at + 32);
  // The three lengths are 16-bit and `at` is within the archive, so this sum cannot overflow.
  if (at + kCentralBytes + nameLength + extra + comment > b.size()) {
    return Fail(error, "not a readable ZIP archive (its central directory is cut short)");
  }
  // The length comes from the header, so a NUL does not end the name. The view is valid only as
  // long as the archive's bytes are.
  e.name = std::string_view(reinterpret_cast<const char*>(b.data() + at + kCentralBytes), nameLength);
  e.madeBy = ZipU16(b, at + 4);
  e.flags = ZipU16(b, at + 8);
  e.method = ZipU16(b, at + 10);
  e.crc = ZipU32(b, at + 16);
  e.packedSize = ZipU32(b, at + 20);
  e.size = ZipU32(b, at + 24);
  e.attributes = ZipU32(b, at + 38);
  e.localOffset = ZipU32(b, at + 42);
  // With a nine-letter name and no extra field or comment this is at + 55; callers walk the
  // directory by it.
  e.next = at + kCentralBytes + nameLength + extra + comment;
  return true;
}

}  // namespace pav
