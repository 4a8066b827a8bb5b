// Reading a package with libzip from bytes in memory.  Everything is
// checked before a byte is inflated (the number of members, each name,
// method and stated size, the sizes together), and again while inflating:
// a member may not give more bytes than it states, and libzip checks its
// CRC at its end.  So a package that lies about its sizes (a zip bomb)
// costs at most the limits, never more memory or time.
#include <zip.h>

#include <memory>
#include <set>
#include <utility>

#include "package/package.h"

namespace pav {

namespace {

struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FileHandle = std::unique_ptr<zip_file_t, FileCloser>;

// A member as the central directory states it, before it is read.
struct StatedMember {
  zip_uint64_t index = 0;
  std::string name;  // the checked '/' form
  uint64_t size = 0, packedSize = 0;
};

bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

ZipHandle OpenArchive(std::span<const uint8_t> bytes, std::string& error) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
  if (!zip) {
    error = std::string("not a readable ZIP archive (") + zip_error_strerror(&ze) + ")";
    if (source) zip_source_free(source);
  }
  zip_error_fini(&ze);
  return ZipHandle(zip);
}

bool IsPlainFile(zip_t* zip, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) return false;
  if (system != ZIP_OPSYS_UNIX) return true;
  unsigned type = (attributes >> 16) & 0170000;
  return type == 0 || type == 0100000 || type == 0040000;
}

// One central directory entry checked; a directory entry gives no member.
// Names are taken as stored: the system's names are code page 437 bytes,
// and the player opens exactly those bytes.
bool StateMember(zip_t* zip, zip_uint64_t index, std::vector<StatedMember>& out, std::string& error) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
      !(st.valid & ZIP_STAT_SIZE)) {
    return Fail(error, "a member without a name or size");
  }
  std::string_view name = st.name;
  std::string clean, why;
  bool directory = !name.empty() && (name.back() == '/' || name.back() == '\\');
  if (!SafeMemberName(directory ? name.substr(0, name.size() - 1) : name, clean, why)) {
    return Fail(error, "the member \"" + std::string(name) + "\" has " + why);
  }
  if (!IsPlainFile(zip, index)) return Fail(error, clean + " is a link or a device, not a file");
  if (directory && st.size == 0) return true;
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    return Fail(error, clean + " is encrypted");
  }
  if (!(st.valid & ZIP_STAT_COMP_METHOD) ||
      (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)) {
    return Fail(error, clean + " is compressed by a method other than deflate");
  }
  if (st.size > kMaxScriptMemberBytes) {
    return Fail(error,
                clean + " states " + std::to_string(st.size) + " bytes, more than a show file can have");
  }
  out.push_back({index, clean, st.size, (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0});
  return true;
}

bool StateMembers(zip_t* zip, std::vector<StatedMember>& out, std::string& error) {
  zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0 || uint64_t(count) > kMaxPackageMembers + 1) {
    return Fail(error, "over " + std::to_string(kMaxPackageMembers) + " members");
  }
  uint64_t total = 0;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    if (!StateMember(zip, i, out, error)) return false;
    if (!out.empty() && out.back().index == i) total += out.back().size;
  }
  if (total > kMaxPackageBytes) {
    return Fail(error, "its members would inflate to " + std::to_string(total) + " bytes, over " +
                           std::to_string(kMaxPackageBytes));
  }
  std::set<std::string> keys;
  for (const StatedMember& m : out) {
    if (!keys.insert(MemberKey(m.name)).second) {
      return Fail(error, "two members are named " + m.name + " (in letters of either case)");
    }
  }
  return true;
}

// Inflates one member: never more than it states, CRC checked at its end.
bool ReadMember(zip_t* zip, const StatedMember& member, std::vector<uint8_t>& bytes, std::string& error) {
  FileHandle file(zip_fopen_index(zip, member.index, 0));
  if (!file) return Fail(error, member.name + ": " + zip_strerror(zip));
  bytes.clear();
  bytes.reserve(member.size);
  uint8_t chunk[16384];
  for (;;) {
    zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
    if (n < 0) return Fail(error, member.name + ": " + zip_file_strerror(file.get()));
    if (n == 0) break;
    if (bytes.size() + uint64_t(n) > member.size) {
      return Fail(error, member.name + " inflates to more than the " + std::to_string(member.size) +
                             " bytes it states");
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (bytes.size() != member.size) {
    return Fail(error, member.name + " holds fewer bytes than it states");
  }
  return true;
}

bool CheckSizes(const std::vector<StatedMember>& stated, const Manifest& manifest, std::string& error) {
  for (const StatedMember& m : stated) {
    if (!MemberSizeAllowed(m.name, m.size, manifest, error)) return false;
  }
  return true;
}

bool ReadManifest(zip_t* zip, const std::vector<StatedMember>& stated, Manifest& manifest,
                  std::string& error) {
  const StatedMember* found = nullptr;
  for (const StatedMember& m : stated) {
    if (m.name == kManifestName) found = &m;
  }
  if (!found) return Fail(error, "not a show package (it has no " + std::string(kManifestName) + ")");
  if (found->size > kMaxManifestBytes) return Fail(error, "its manifest is too large");
  std::vector<uint8_t> bytes;
  if (!ReadMember(zip, *found, bytes, error)) return false;
  std::string text(bytes.begin(), bytes.end());
  return ParseManifest(text, manifest, error);
}

bool ReadWhole(zip_t* zip, const std::vector<StatedMember>& stated, Package& package, std::string& error) {
  if (!ReadManifest(zip, stated, package.manifest, error)) return false;
  if (!CheckSizes(stated, package.manifest, error)) return false;
  for (const StatedMember& m : stated) {
    if (m.name == kManifestName) continue;
    PackageMember member{m.name, {}, m.packedSize};
    if (!ReadMember(zip, m, member.bytes, error)) return false;
    package.members.push_back(std::move(member));
  }
  if (FindMember(package, package.manifest.script) < 0)
    return Fail(error, "the script " + package.manifest.script + " is not in it");
  return true;
}

}  // namespace

bool ReadPackage(std::span<const uint8_t> bytes, Package& package, std::string& error) {
  package = Package{};
  if (bytes.size() > kMaxPackageBytes) {
    return Fail(error, "larger than a package can be (" + std::to_string(kMaxPackageBytes) + " bytes)");
  }
  ZipHandle zip = OpenArchive(bytes, error);
  if (!zip) return false;
  std::vector<StatedMember> stated;
  if (StateMembers(zip.get(), stated, error) && ReadWhole(zip.get(), stated, package, error)) {
    return true;
  }
  package = Package{};
  return false;
}

}  // namespace pav
