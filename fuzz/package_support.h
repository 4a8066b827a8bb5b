// SPDX-License-Identifier: MIT
// Shared pieces of the package readers' fuzz targets: the input as an
// archive or as members the packager's writer packs (one byte perhaps
// changed), and the promises an accepted package keeps.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "package/package.h"
#include "packager/packager.h"

namespace pav::fuzz {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

inline std::vector<uint8_t> BuiltArchive(FuzzedDataProvider& in) {
  Manifest manifest;
  manifest.script = in.ConsumeRandomLengthString(64);
  std::vector<PackFile> files;
  const int count = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count; ++i) {
    PackFile f;
    f.member = i == 0 && in.ConsumeBool() ? manifest.script : in.ConsumeRandomLengthString(64);
    std::string bytes = in.ConsumeRandomLengthString(5000);
    f.bytes.assign(bytes.begin(), bytes.end());
    files.push_back(std::move(f));
  }
  std::vector<uint8_t> zip;
  std::string error;
  if (!EncodePackage(manifest, files, zip, error)) return {};
  if (!zip.empty() && in.ConsumeBool()) {
    size_t at = in.ConsumeIntegralInRange<size_t>(0, zip.size() - 1);
    zip[at] = in.ConsumeIntegral<uint8_t>();
  }
  return zip;
}

inline std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

inline void CheckPromises(const Package& p) {
  Require(p.members.size() <= kMaxPackageMembers);
  Require(FindMember(p, p.manifest.script) >= 0);
  uint64_t total = 0;
  for (size_t i = 0; i < p.members.size(); ++i) {
    const PackageMember& m = p.members[i];
    std::string clean, why;
    Require(SafeMemberName(m.name, clean, why) && clean == m.name);
    Require(FindMember(p, Lower(m.name)) == int(i));
    bool script = FindMember(p, p.manifest.script) == int(i);
    Require(m.bytes.size() <= (script ? kMaxScriptMemberBytes : kMaxScreenMemberBytes));
    total += m.bytes.size();
  }
  Require(total <= kMaxPackageBytes);
}

// Both hold the same members, byte for byte.
inline void RequireSameMembers(const Package& a, const Package& b) {
  Require(a.members.size() == b.members.size());
  for (size_t i = 0; i < a.members.size(); ++i) {
    Require(a.members[i].name == b.members[i].name && a.members[i].bytes == b.members[i].bytes);
  }
}

// Reads with a reader; one that refuses must say why and leave nothing.
inline bool Accepted(bool (*read)(std::span<const uint8_t>, Package&, std::string&), const std::vector<uint8_t>& zip,
                     Package& p) {
  std::string error;
  if (read(zip, p, error)) return true;
  Require(p.members.empty() && !error.empty());
  return false;
}

// The archive the input stands for: the last byte chooses.
inline std::vector<uint8_t> ArchiveOfInput(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? BuiltArchive(in) : in.ConsumeRemainingBytes<uint8_t>();
}

}  // namespace pav::fuzz
