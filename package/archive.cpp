// SPDX-License-Identifier: MIT
// The package's rules for the members of any archive.
#include "package/archive.h"

#include <set>
#include <utility>

namespace pav {

namespace {

// Turns the bytes of an archive into a checked Package, or into a reason and an empty Package.
// ReadPackageWith opens the reader, StateMembers collects the members the directory states, and
// ReadWhole inflates the manifest first, because the size limits of the others depend on the
// script it names. The first failure ends the work: Fail stores the reason and returns false, so a
// check can fail in one return statement.
bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

// One directory entry checked; a directory gives no member.  Names are
// taken as stored: the system's names are code page 437 bytes, and the
// player opens exactly those bytes.
bool StateMember(const ArchiveEntry& e, uint64_t index, std::vector<StatedMember>& out, std::string& error) {
  std::string_view name = e.name;
  std::string clean, why;
  bool directory = !name.empty() && (name.back() == '/' || name.back() == '\\');
  // The trailing separator is cut off first, because SafeMemberName would refuse the empty
  // component after it: "SCREENS/" is checked as "SCREENS".
  if (!SafeMemberName(directory ? name.substr(0, name.size() - 1) : name, clean, why)) {
    return Fail(error, "the member \"" + std::string(name) + "\" has " + why);
  }
  if (!e.plainFile) return Fail(error, clean + " is a link or a device, not a file");
  if (directory && e.size == 0) return true;
  if (e.encrypted) return Fail(error, clean + " is encrypted");
  if (e.method != kZipStored && e.method != kZipDeflated) {
    return Fail(error, clean + " is compressed by a method other than deflate");
  }
  // Which member is the script is not known until the manifest is read, so the largest limit
  // applies here and MemberSizeAllowed narrows it later.
  if (e.size > kMaxScriptMemberBytes) {
    return Fail(error, clean + " states " + std::to_string(e.size) + " bytes, more than a show file can have");
  }
  out.push_back({index, clean, e.size, e.packedSize});
  return true;
}

// The members counted are the show's files: not the manifest, and not
// the directory entries another ZIP tool may have written.  The reader has
// the whole directory in memory already, so counting as they come bounds
// what is kept.
bool StateMembers(ArchiveReader& archive, std::vector<StatedMember>& out, std::string& error) {
  uint64_t count = archive.EntryCount();
  size_t files = 0;
  for (uint64_t i = 0; i < count; ++i) {
    ArchiveEntry e;
    const size_t before = out.size();
    if (!archive.Entry(i, e, error) || !StateMember(e, i, out, error)) return false;
    // StateMember also succeeds for a directory without adding anything, so only growth of out
    // shows that a member came.
    const bool file = out.size() > before && out.back().name != kManifestName;
    if (file && ++files > kMaxPackageMembers) {
      return Fail(error,
                  "over " + std::to_string(kMaxPackageMembers) + " members (files besides the manifest)");
    }
  }
  uint64_t total = 0;
  // Sizes that pass one by one can still be too much together: five members of 16 MiB make 80 MiB,
  // over the 64 MiB allowed.
  for (const StatedMember& m : out) total += m.size;
  if (total > kMaxPackageBytes) {
    return Fail(error, "its members would inflate to " + std::to_string(total) + " bytes, over " +
                           std::to_string(kMaxPackageBytes));
  }
  std::set<std::string> keys;
  for (const StatedMember& m : out) {
    // Lookup goes by MemberKey, so of "A.SCR" and "a.scr" FindMember would only ever reach the
    // first.
    if (!keys.insert(MemberKey(m.name)).second) {
      return Fail(error, "two members are named " + m.name + " (in letters of either case)");
    }
  }
  return true;
}

// A member's bytes: exactly as many as it states.
bool ReadMember(ArchiveReader& archive, const StatedMember& m, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  if (!archive.Inflate(m, bytes, error)) return false;
  // Inflate may stop soon after the stated size, so a longer result proves the excess but not the
  // true length.
  if (bytes.size() > m.size) {
    return Fail(error, m.name + " inflates to more than the " + std::to_string(m.size) + " bytes it states");
  }
  if (bytes.size() < m.size) return Fail(error, m.name + " holds fewer bytes than it states");
  return true;
}

bool ReadManifest(ArchiveReader& archive, const std::vector<StatedMember>& stated, Manifest& manifest,
                  std::string& error) {
  const StatedMember* found = nullptr;
  for (const StatedMember& m : stated) {
    // The match is exact, letter case included; StateMembers has refused duplicates, so at most
    // one member fits.
    if (m.name == kManifestName) found = &m;
  }
  if (!found) return Fail(error, "not a show package (it has no " + std::string(kManifestName) + ")");
  if (found->size > kMaxManifestBytes) return Fail(error, "its manifest is too large");
  std::vector<uint8_t> bytes;
  if (!ReadMember(archive, *found, bytes, error)) return false;
  return ParseManifest(std::string(bytes.begin(), bytes.end()), manifest, error);
}

bool ReadWhole(ArchiveReader& archive, const std::vector<StatedMember>& stated, Package& package,
               std::string& error) {
  if (!ReadManifest(archive, stated, package.manifest, error)) return false;
  // This loop finishes before any member but the manifest is inflated, so one bad size costs no
  // further inflating.
  for (const StatedMember& m : stated) {
    if (!MemberSizeAllowed(m.name, m.size, package.manifest, error)) return false;
  }
  for (const StatedMember& m : stated) {
    if (m.name == kManifestName) continue;
    PackageMember member{m.name, {}, m.packedSize};
    if (!ReadMember(archive, m, member.bytes, error)) return false;
    package.members.push_back(std::move(member));
  }
  // Compared by key, so the manifest may write the script's name in other letter case than the
  // archive does.
  if (FindMember(package, package.manifest.script) < 0) {
    return Fail(error, "the script " + package.manifest.script + " is not in it");
  }
  return true;
}

}  // namespace

bool PlainUnixMode(uint32_t attributes) {
  // The mask keeps the file type bits of the mode: 0x81A40000 holds mode 0100644, type 0100000, a
  // regular file, while a symbolic link has 0120000 and is refused. Type 0 passes as an entry that
  // states no type.
  unsigned type = (attributes >> 16) & 0170000;
  return type == 0 || type == 0100000 || type == 0040000;
}

bool ReadPackageWith(ArchiveOpener open, std::span<const uint8_t> bytes, Package& package, std::string& error) {
  package = Package{};
  if (bytes.size() > kMaxPackageBytes) {
    return Fail(error, TooLargeForAPackage());
  }
  std::unique_ptr<ArchiveReader> archive = open(bytes, error);
  if (!archive) return false;
  std::vector<StatedMember> stated;
  if (StateMembers(*archive, stated, error) && ReadWhole(*archive, stated, package, error)) return true;
  package = Package{};
  return false;
}

}  // namespace pav
