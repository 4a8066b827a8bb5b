// Reading a package in the web player, where libzip is not at hand: the
// ZIP archive's central directory and local headers are read here, members
// are inflated by stb_image's inflater into a buffer of exactly the size
// they state (so none can give more), and each CRC is checked.  Every
// check of the package's own rules (names, sizes, the manifest, the
// script) is package/'s, as for the desktop's reader; what this file adds
// is only what libzip does there.
#include <cstring>
#include <set>
#include <utility>

#include "package/package.h"

extern "C" int stbi_zlib_decode_noheader_buffer(char* obuffer, int olen, const char* ibuffer, int ilen);

namespace pav {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50, kCentralSignature = 0x02014b50,
                   kLocalSignature = 0x04034b50;
constexpr size_t kEndBytes = 22, kCentralBytes = 46, kLocalBytes = 30;
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint16_t kEncrypted = 1;
constexpr int kUnixSystem = 3;

struct Entry {
  std::string name;  // the checked '/' form
  uint16_t flags = 0, method = 0;
  uint32_t crc = 0, packedSize = 0, size = 0, localOffset = 0;
};

bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

uint16_t U16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t U32(std::span<const uint8_t> b, size_t at) {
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
  if ((madeBy >> 8) != kUnixSystem) return true;
  unsigned type = (attributes >> 16) & 0170000;
  return type == 0 || type == 0100000 || type == 0040000;
}

// One central directory entry checked; a directory entry gives none.
bool ReadCentral(std::span<const uint8_t> b, size_t& at, std::vector<Entry>& out, std::string& error) {
  if (at + kCentralBytes > b.size() || U32(b, at) != kCentralSignature) {
    return Fail(error, "not a readable ZIP archive (its central directory is damaged)");
  }
  size_t nameLength = U16(b, at + 28), extra = U16(b, at + 30), comment = U16(b, at + 32);
  if (at + kCentralBytes + nameLength + extra + comment > b.size()) {
    return Fail(error, "not a readable ZIP archive (its central directory is cut short)");
  }
  Entry e;
  e.flags = U16(b, at + 8);
  e.method = U16(b, at + 10);
  e.crc = U32(b, at + 16);
  e.packedSize = U32(b, at + 20);
  e.size = U32(b, at + 24);
  e.localOffset = U32(b, at + 42);
  std::string_view name(reinterpret_cast<const char*>(b.data() + at + kCentralBytes), nameLength);
  bool plain = IsPlainFile(U16(b, at + 4), U32(b, at + 38));
  at += kCentralBytes + nameLength + extra + comment;

  bool directory = !name.empty() && (name.back() == '/' || name.back() == '\\');
  std::string why;
  if (!SafeMemberName(directory ? name.substr(0, name.size() - 1) : name, e.name, why)) {
    return Fail(error, "the member \"" + std::string(name) + "\" has " + why);
  }
  if (!plain) return Fail(error, e.name + " is a link or a device, not a file");
  if (directory && e.size == 0) return true;
  if (e.flags & kEncrypted) return Fail(error, e.name + " is encrypted");
  if (e.method != kStored && e.method != kDeflated) {
    return Fail(error, e.name + " is compressed by a method other than deflate");
  }
  if (e.size > kMaxScriptMemberBytes) {
    return Fail(error, e.name + " states " + std::to_string(e.size) + " bytes, more than a show file can have");
  }
  out.push_back(std::move(e));
  return true;
}

bool ReadDirectory(std::span<const uint8_t> b, std::vector<Entry>& out, std::string& error) {
  size_t end = 0;
  if (!FindEnd(b, end)) return Fail(error, "not a readable ZIP archive (no end of its central directory)");
  size_t count = U16(b, end + 10), at = U32(b, end + 16);
  if (U16(b, end + 4) != 0 || U16(b, end + 6) != 0 || U16(b, end + 8) != count) {
    return Fail(error, "not a readable ZIP archive (it spans several disks)");
  }
  if (count > kMaxPackageMembers + 1) return Fail(error, "over " + std::to_string(kMaxPackageMembers) + " members");
  if (at + U32(b, end + 12) > end) return Fail(error, "not a readable ZIP archive (inconsistent directory)");
  uint64_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!ReadCentral(b, at, out, error)) return false;
  }
  for (const Entry& e : out) total += e.size;
  if (total > kMaxPackageBytes) {
    return Fail(error, "its members would inflate to " + std::to_string(total) + " bytes, over " +
                           std::to_string(kMaxPackageBytes));
  }
  std::set<std::string> keys;
  for (const Entry& e : out) {
    if (!keys.insert(MemberKey(e.name)).second) {
      return Fail(error, "two members are named " + e.name + " (in letters of either case)");
    }
  }
  return true;
}

// A member's bytes: its local header agreeing with the directory, the data
// inside the archive, inflated to exactly the stated size, the CRC right.
bool ReadMember(std::span<const uint8_t> b, const Entry& e, std::vector<uint8_t>& bytes, std::string& error) {
  size_t at = e.localOffset;
  if (at + kLocalBytes > b.size() || U32(b, at) != kLocalSignature || U16(b, at + 8) != e.method) {
    return Fail(error, e.name + ": its local header does not match the directory");
  }
  size_t start = at + kLocalBytes + U16(b, at + 26) + U16(b, at + 28);
  if (start > b.size() || b.size() - start < e.packedSize) return Fail(error, e.name + ": cut short");
  std::span<const uint8_t> data = b.subspan(start, e.packedSize);
  bytes.assign(e.size, 0);
  if (e.method == kStored) {
    if (e.packedSize != e.size) return Fail(error, e.name + " holds fewer bytes than it states");
    if (e.size) std::memcpy(bytes.data(), data.data(), e.size);
  } else {
    // A few zero bytes after the stream: the inflater reads ahead of the
    // bits it needs, and some versions of it take the end of its input
    // there as a damaged stream.
    std::vector<char> in(data.begin(), data.end());
    in.resize(in.size() + 8, 0);
    int n = stbi_zlib_decode_noheader_buffer(reinterpret_cast<char*>(bytes.data()), int(e.size), in.data(),
                                             int(in.size()));
    if (n < 0) return Fail(error, e.name + " does not inflate to the " + std::to_string(e.size) + " bytes it states");
    if (uint32_t(n) != e.size) return Fail(error, e.name + " holds fewer bytes than it states");
  }
  if (Crc32(bytes) != e.crc) return Fail(error, e.name + ": CRC error");
  return true;
}

bool CheckSizes(const std::vector<Entry>& entries, const Manifest& manifest, std::string& error) {
  for (const Entry& e : entries) {
    if (!MemberSizeAllowed(e.name, e.size, manifest, error)) return false;
  }
  return true;
}

bool ReadWhole(std::span<const uint8_t> b, const std::vector<Entry>& entries, Package& package,
               std::string& error) {
  const Entry* manifest = nullptr;
  for (const Entry& e : entries) {
    if (e.name == kManifestName) manifest = &e;
  }
  if (!manifest) return Fail(error, "not a show package (it has no " + std::string(kManifestName) + ")");
  if (manifest->size > kMaxManifestBytes) return Fail(error, "its manifest is too large");
  std::vector<uint8_t> text;
  if (!ReadMember(b, *manifest, text, error)) return false;
  if (!ParseManifest(std::string(text.begin(), text.end()), package.manifest, error)) return false;
  if (!CheckSizes(entries, package.manifest, error)) return false;
  for (const Entry& e : entries) {
    if (e.name == kManifestName) continue;
    PackageMember member{e.name, {}, e.packedSize};
    if (!ReadMember(b, e, member.bytes, error)) return false;
    package.members.push_back(std::move(member));
  }
  if (FindMember(package, package.manifest.script) < 0) {
    return Fail(error, "the script " + package.manifest.script + " is not in it");
  }
  return true;
}

}  // namespace

bool ReadPackage(std::span<const uint8_t> bytes, Package& package, std::string& error) {
  package = Package{};
  if (bytes.size() > kMaxPackageBytes) {
    return Fail(error, "larger than a package can be (" + std::to_string(kMaxPackageBytes) + " bytes)");
  }
  std::vector<Entry> entries;
  if (ReadDirectory(bytes, entries, error) && ReadWhole(bytes, entries, package, error)) return true;
  package = Package{};
  return false;
}

}  // namespace pav
