// Show packages of any bytes, read by the reader pavply and pavbuild use.
// The last byte chooses how the input is taken: as the archive itself, or
// as members (names and bytes) that the packager's writer packs, after
// which one byte of the archive may be changed, so that names, sizes and
// CRCs reach the reader both well formed and damaged.  A package the
// reader accepts must keep its promises: every name safe and found by
// itself in other letters, every size within the limits, the script among
// the members, and packing its members again gives them back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "package/package.h"
#include "packager/packager.h"

using namespace pav;

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<uint8_t> BuiltArchive(FuzzedDataProvider& in) {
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

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void CheckPromises(const Package& p) {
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

void CheckRepacked(const Package& p) {
  std::vector<PackFile> files;
  for (const PackageMember& m : p.members) files.push_back({m.name, "", m.bytes, 0});
  std::vector<uint8_t> zip;
  std::string error;
  Package again;
  Require(EncodePackage(p.manifest, files, zip, error) && ReadPackage(zip, again, error));
  Require(again.members.size() == p.members.size());
  for (size_t i = 0; i < p.members.size(); ++i) {
    Require(again.members[i].name == p.members[i].name && again.members[i].bytes == p.members[i].bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<uint8_t> zip = in.ConsumeBool() ? BuiltArchive(in) : in.ConsumeRemainingBytes<uint8_t>();
  Package p;
  std::string error;
  if (!ReadPackage(zip, p, error)) {
    Require(p.members.empty() && !error.empty());
    return 0;
  }
  CheckPromises(p);
  CheckRepacked(p);
  return 0;
}
