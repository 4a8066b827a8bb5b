// SPDX-License-Identifier: MIT
// Reading a ZIP archive for the web player: the central directory's
// entries (package/zip_directory.h), and each member's local header, which
// must agree with its entry; a member's data is inflated into a buffer one
// byte larger than it states (so none can give more, and one that would is
// seen), and its CRC is checked.
#include "frontends/web/zip_read.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "package/zip_directory.h"

// frontends/web/inflate.cpp: the bytes given, -2 for more than capacity,
// -1 for a damaged stream.
extern "C" int pav_inflate(char* out, int capacity, const char* in, int length);

namespace pav::web {

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kLocalBytes = 30;
constexpr uint16_t kEncrypted = 1, kDataDescriptor = 8;
constexpr int kUnixSystem = 3;

bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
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
  ZipCentralEntry e;
  if (!ReadZipCentralEntry(b_, next_, e, error)) return false;
  out.name = e.name;
  out.plainFile = IsPlainFile(e.madeBy, e.attributes);
  out.encrypted = e.flags & kEncrypted;
  out.method = e.method;
  out.packedSize = e.packedSize;
  out.size = e.size;
  located_.push_back({e.name, e.flags, e.method, e.crc, e.packedSize, e.size, e.localOffset});
  next_ = e.next;
  return true;
}

// Whether a local header says of its member what the directory says: the
// same method and name, and the same CRC and sizes unless they follow the
// data (a data descriptor).  Other fields (versions, times) say nothing
// of what the data is.
bool LocalAgrees(std::span<const uint8_t> b, uint64_t at, const Located& e) {
  if (at + kLocalBytes > b.size() || ZipU32(b, at) != kLocalSignature || ZipU16(b, at + 8) != e.method) {
    return false;
  }
  uint64_t nameLength = ZipU16(b, at + 26);
  if (nameLength != e.name.size() || at + kLocalBytes + nameLength > b.size() ||
      std::memcmp(b.data() + at + kLocalBytes, e.name.data(), e.name.size()) != 0) {
    return false;
  }
  if (e.flags & kDataDescriptor) return true;
  return ZipU32(b, at + 14) == e.crc && ZipU32(b, at + 18) == e.packedSize && ZipU32(b, at + 22) == e.size;
}

// The member's data: its local header agreeing with the directory, the
// data inside the archive.
bool PageArchive::Data(const StatedMember& member, std::span<const uint8_t>& data, std::string& error) const {
  const Located& e = located_.at(member.entry);
  uint64_t at = e.localOffset;
  if (!LocalAgrees(b_, at, e)) return Fail(error, member.name + ": its local header does not match the directory");
  uint64_t start = at + kLocalBytes + ZipU16(b_, at + 26) + ZipU16(b_, at + 28);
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
  ZipDirectory directory;
  if (!FindZipDirectory(b, directory, error)) return nullptr;
  return std::make_unique<PageArchive>(b, directory.count, directory.at);
}

bool ReadPagePackage(std::span<const uint8_t> bytes, Package& package, std::string& error) {
  return ReadPackageWith(OpenPageArchive, bytes, package, error);
}

}  // namespace pav::web
