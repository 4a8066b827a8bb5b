// SPDX-License-Identifier: MIT
// Reading a ZIP archive for the web player: the end of central directory
// record, the directory's entries, and each member's local header, which
// must agree with its entry; a member's data is inflated into a buffer one
// byte larger than it states (so none can give more, and one that would is
// seen), and its CRC is checked.
#include "frontends/web/zip_read.h"

#include <algorithm>
#include <cstring>
#include <utility>

// frontends/web/inflate.cpp: the bytes given, -2 for more than capacity,
// -1 for a damaged stream.
extern "C" int pav_inflate(char* out, int capacity, const char* in, int length);

namespace pav::web {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50, kCentralSignature = 0x02014b50,
                   kLocalSignature = 0x04034b50;
constexpr size_t kEndBytes = 22, kCentralBytes = 46, kLocalBytes = 30;
constexpr uint16_t kEncrypted = 1, kDataDescriptor = 8;
constexpr int kUnixSystem = 3;

bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

// Offsets are 64-bit whatever size_t is: in WebAssembly it has 32 bits,
// and an offset the archive states plus a length could wrap around.
uint16_t U16(std::span<const uint8_t> b, uint64_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t U32(std::span<const uint8_t> b, uint64_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The end of central directory record: the last one, after which only
// its comment may follow.
bool FindEnd(std::span<const uint8_t> b, size_t& at) {
  if (b.size() < kEndBytes) return false;
  for (size_t i = b.size() - kEndBytes + 1; i-- > 0;) {
    if (U32(b, i) == kEndSignature && i + kEndBytes + U16(b, i + 20) == b.size()) {
      at = i;
      return true;
    }
  }
  return false;
}

bool IsPlainFile(uint16_t madeBy, uint32_t attributes) {
  return (madeBy >> 8) != kUnixSystem || PlainUnixMode(attributes);
}

// What this reader keeps of an entry to find its data and to hold its
// local header against.
struct Located {
  std::string_view name;
  uint16_t flags = 0, method = 0;
  uint32_t crc = 0, packedSize = 0, size = 0, localOffset = 0;
};

class PageArchive : public ArchiveReader {
 public:
  PageArchive(std::span<const uint8_t> bytes, uint64_t count, uint64_t directory)
      : b_(bytes), count_(count), directory_(directory) {}

  uint64_t EntryCount() override { return count_; }
  bool Entry(uint64_t i, ArchiveEntry& out, std::string& error) override;
  bool Inflate(const StatedMember& member, std::vector<uint8_t>& bytes, std::string& error) override;

 private:
  bool Data(const StatedMember& member, std::span<const uint8_t>& data, std::string& error) const;

  std::span<const uint8_t> b_;
  uint64_t count_;
  uint64_t directory_;  // where the directory's first entry is
  uint64_t next_ = 0;   // where the next entry is
  std::vector<Located> located_;
};

bool PageArchive::Entry(uint64_t i, ArchiveEntry& out, std::string& error) {
  if (i == 0) {
    next_ = directory_;
    located_.clear();
  }
  uint64_t at = next_;
  if (at + kCentralBytes > b_.size() || U32(b_, at) != kCentralSignature) {
    return Fail(error, "not a readable ZIP archive (its central directory is damaged)");
  }
  uint64_t nameLength = U16(b_, at + 28), extra = U16(b_, at + 30), comment = U16(b_, at + 32);
  if (at + kCentralBytes + nameLength + extra + comment > b_.size()) {
    return Fail(error, "not a readable ZIP archive (its central directory is cut short)");
  }
  out.name = std::string_view(reinterpret_cast<const char*>(b_.data() + at + kCentralBytes), nameLength);
  out.plainFile = IsPlainFile(U16(b_, at + 4), U32(b_, at + 38));
  out.encrypted = U16(b_, at + 8) & kEncrypted;
  out.method = U16(b_, at + 10);
  out.packedSize = U32(b_, at + 20);
  out.size = U32(b_, at + 24);
  located_.push_back({out.name, U16(b_, at + 8), out.method, U32(b_, at + 16), U32(b_, at + 20), U32(b_, at + 24),
                      U32(b_, at + 42)});
  next_ = at + kCentralBytes + nameLength + extra + comment;
  return true;
}

// Whether a local header says of its member what the directory says: the
// same method and name, and the same CRC and sizes unless they follow the
// data (a data descriptor).  Other fields (versions, times) say nothing
// of what the data is.
bool LocalAgrees(std::span<const uint8_t> b, uint64_t at, const Located& e) {
  if (at + kLocalBytes > b.size() || U32(b, at) != kLocalSignature || U16(b, at + 8) != e.method) return false;
  uint64_t nameLength = U16(b, at + 26);
  if (nameLength != e.name.size() || at + kLocalBytes + nameLength > b.size() ||
      std::memcmp(b.data() + at + kLocalBytes, e.name.data(), e.name.size()) != 0) {
    return false;
  }
  if (e.flags & kDataDescriptor) return true;
  return U32(b, at + 14) == e.crc && U32(b, at + 18) == e.packedSize && U32(b, at + 22) == e.size;
}

// The member's data: its local header agreeing with the directory, the
// data inside the archive.
bool PageArchive::Data(const StatedMember& member, std::span<const uint8_t>& data, std::string& error) const {
  const Located& e = located_.at(member.entry);
  uint64_t at = e.localOffset;
  if (!LocalAgrees(b_, at, e)) return Fail(error, member.name + ": its local header does not match the directory");
  uint64_t start = at + kLocalBytes + U16(b_, at + 26) + U16(b_, at + 28);
  if (start > b_.size() || b_.size() - start < member.packedSize) return Fail(error, member.name + ": cut short");
  data = b_.subspan(size_t(start), size_t(member.packedSize));
  return true;
}

bool PageArchive::Inflate(const StatedMember& member, std::vector<uint8_t>& bytes, std::string& error) {
  std::span<const uint8_t> data;
  if (!Data(member, data, error)) return false;
  if (located_.at(member.entry).method == kZipStored) {
    bytes.assign(data.begin(), data.begin() + ptrdiff_t(std::min<uint64_t>(data.size(), member.size + 1)));
  } else {
    // A few zero bytes after the stream: the inflater reads ahead of the
    // bits it needs, and some versions of it take the end of its input
    // there as a damaged stream.
    std::vector<char> in(data.begin(), data.end());
    in.resize(in.size() + 8, 0);
    bytes.assign(member.size + 1, 0);
    int n = pav_inflate(reinterpret_cast<char*>(bytes.data()), int(bytes.size()), in.data(), int(in.size()));
    if (n == -2) return true;  // more than it states
    if (n < 0) {
      return Fail(error, member.name + " does not inflate to the " + std::to_string(member.size) + " bytes it states");
    }
    bytes.resize(size_t(n));
  }
  if (bytes.size() == member.size && Crc32(bytes) != located_.at(member.entry).crc) {
    return Fail(error, member.name + ": CRC error");
  }
  return true;
}

}  // namespace

std::unique_ptr<ArchiveReader> OpenPageArchive(std::span<const uint8_t> b, std::string& error) {
  size_t end = 0;
  if (!FindEnd(b, end)) {
    Fail(error, "not a readable ZIP archive (no end of its central directory)");
    return nullptr;
  }
  uint64_t count = U16(b, end + 10), at = U32(b, end + 16);
  if (U16(b, end + 4) != 0 || U16(b, end + 6) != 0 || U16(b, end + 8) != count) {
    Fail(error, "not a readable ZIP archive (it spans several disks)");
    return nullptr;
  }
  if (at + U32(b, end + 12) > end) {
    Fail(error, "not a readable ZIP archive (inconsistent directory)");
    return nullptr;
  }
  return std::make_unique<PageArchive>(b, count, at);
}

bool ReadPagePackage(std::span<const uint8_t> bytes, Package& package, std::string& error) {
  return ReadPackageWith(OpenPageArchive, bytes, package, error);
}

}  // namespace pav::web
