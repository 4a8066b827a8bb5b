// SPDX-License-Identifier: MIT
// Member names.  A package is written with '/' between directories; a
// name from another tool may use '\', which the player takes as a
// directory too, so both are checked as separators.  Lookup follows the
// file rules of the show's directory: each component without regard to
// case, "." passed over, nothing above the show's own directory.
#include <cctype>
#include <utility>

#include "package/package.h"

namespace pav {

namespace {

constexpr std::string_view kZipSignatures[] = {"PK\x03\x04", "PK\x05\x06"};
constexpr std::string_view kPackageEnding = ".SCX";
constexpr size_t kMaxNameBytes = 1024;

bool Refuse(std::string& why, std::string reason) {
  why = std::move(reason);
  return false;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Splits at '/' and '\'; empty components are kept (the caller decides).
std::vector<std::string_view> Components(std::string_view name) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

std::string MemberKey(std::string_view name) {
  if (name.empty() || IsSeparator(name[0]) || name.find(':') != std::string_view::npos) return "";
  std::string key;
  for (std::string_view part : Components(name)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return "";
    if (!key.empty()) key += '/';
    for (char c : part) key += char(std::toupper(static_cast<unsigned char>(c)));
  }
  return key;
}

bool SafeMemberName(std::string_view name, std::string& clean, std::string& why) {
  if (name.empty()) return Refuse(why, "an empty name");
  if (name.size() > kMaxNameBytes) return Refuse(why, "a name of over 1024 bytes");
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Refuse(why, "a control character");
  }
  if (IsSeparator(name[0])) return Refuse(why, "an absolute path");
  if (name.find(':') != std::string_view::npos) return Refuse(why, "a drive or a colon");
  clean.clear();
  for (std::string_view part : Components(name)) {
    if (part.empty()) return Refuse(why, "an empty directory name");
    if (part == "." || part == "..") return Refuse(why, "a \"" + std::string(part) + "\" in the path");
    if (!clean.empty()) clean += '/';
    clean += part;
  }
  return true;
}

int FindMember(const Package& package, std::string_view name) {
  std::string wanted = MemberKey(name);
  if (wanted.empty()) return -1;
  for (size_t i = 0; i < package.members.size(); ++i) {
    if (MemberKey(package.members[i].name) == wanted) return int(i);
  }
  return -1;
}

bool LooksLikePackage(std::span<const uint8_t> head, std::string_view name) {
  std::string_view start(reinterpret_cast<const char*>(head.data()), head.size());
  for (std::string_view signature : kZipSignatures) {
    if (start.substr(0, signature.size()) == signature) return true;
  }
  if (name.size() < kPackageEnding.size()) return false;
  std::string_view ending = name.substr(name.size() - kPackageEnding.size());
  for (size_t i = 0; i < ending.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(ending[i])) != kPackageEnding[i]) return false;
  }
  return true;
}

}  // namespace pav
