// SPDX-License-Identifier: MIT
// A show package: one ZIP archive that holds a show's script, the screen
// files and libraries it names, each member named as the player opens it,
// and a small manifest (the format version, the script's name, the
// programs its RUN lines name).  A package comes from someone else, so it
// is read whole and checked before anything uses it: every member's name
// must stay inside the show, every size must fit what the screen formats
// allow, and every member must inflate to exactly its stated size and CRC.
// The reader works on bytes in memory, so it serves wherever the package's
// bytes come from (a file, a web page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pav {

inline constexpr std::string_view kManifestName = "PAVOLIN.MF";
inline constexpr int kPackageFormat = 1;

// The most a screen file or a library can hold that the player reads: the
// 7-byte header and the 65535 bytes its length field can announce.
inline constexpr uint64_t kMaxScreenMemberBytes = 7 + 65535;
inline constexpr uint64_t kMaxScriptMemberBytes = 16u << 20;
inline constexpr uint64_t kMaxManifestBytes = 65536;
// The show's files; the manifest and directory entries are not counted.
inline constexpr size_t kMaxPackageMembers = 4096;
// The package file, and all its members inflated, together.
inline constexpr uint64_t kMaxPackageBytes = 64u << 20;
// Why a file larger than kMaxPackageBytes is refused, seen before it is read.
inline std::string TooLargeForAPackage() {
  return "larger than a package can be (" + std::to_string(kMaxPackageBytes) + " bytes)";
}

struct Manifest {
  int format = kPackageFormat;
  std::string script;                 // the member the show starts with
  std::vector<std::string> programs;  // named by RUN lines, not packed
};

struct PackageMember {
  std::string name;  // '/' between directories, as stored
  std::vector<uint8_t> bytes;
  uint64_t packedSize = 0;  // its size in the archive
};

struct Package {
  Manifest manifest;
  std::vector<PackageMember> members;  // the show's files; not the manifest
};

// The manifest as stored: "key: value" lines, the format first.
std::string FormatManifest(const Manifest& manifest);
// False (with the reason) for a manifest that is not one, or of a later
// format; keys it does not know are passed over.
bool ParseManifest(std::string_view text, Manifest& manifest, std::string& error);

// Whether a member may state `size` bytes: at most a manifest's, a
// script's, or a screen file's or library's; false with the reason.
bool MemberSizeAllowed(std::string_view name, uint64_t size, const Manifest& manifest, std::string& error);

// A member name that stays inside the show: relative, '/' or '\' between
// non-empty components, none of them "." or "..", no drive, no control
// characters.  Its '/' form goes to `clean`.
bool SafeMemberName(std::string_view name, std::string& clean, std::string& why);
// The form in which names are compared: components in capitals joined by
// '/' ('\' or '/' between them, "." components passed over); "" for a name
// that reaches outside the show (absolute, a drive, "..").
std::string MemberKey(std::string_view name);
// The member a name of the show opens (equal keys), or -1.
int FindMember(const Package& package, std::string_view name);
// Whether a file is taken as a package: the ZIP signature at its start, or
// a name ending in .SCX (without regard to case).
bool LooksLikePackage(std::span<const uint8_t> head, std::string_view name);

// Reads and checks the whole package; false with the reason for a damaged
// or hostile one, and then `package` is left empty.
bool ReadPackage(std::span<const uint8_t> bytes, Package& package, std::string& error);

}  // namespace pav
