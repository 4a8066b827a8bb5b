// SPDX-License-Identifier: MIT
// Show packages of any bytes, read by the reader pavply and pavbuild use.
// The last byte chooses how the input is taken: as the archive itself, or
// as members (names and bytes) that the packager's writer packs, after
// which one byte of the archive may be changed, so that names, sizes and
// CRCs reach the reader both well formed and damaged.  A package the
// reader accepts must keep its promises: every name safe and found by
// itself in other letters, every size within the limits, the script among
// the members, and packing its members again gives them back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "fuzz/package_support.h"
#include "package/package.h"
#include "packager/packager.h"

using namespace pav;
using namespace pav::fuzz;

namespace {

void CheckRepacked(const Package& p) {
  std::vector<PackFile> files;
  for (const PackageMember& m : p.members) files.push_back({m.name, "", m.bytes, 0});
  std::vector<uint8_t> zip;
  std::string error;
  Package again;
  Require(EncodePackage(p.manifest, files, zip, error) && ReadPackage(zip, again, error));
  RequireSameMembers(again, p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<uint8_t> zip = ArchiveOfInput(in);
  Package p;
  if (!Accepted(ReadPackage, zip, p)) return 0;
  CheckPromises(p);
  CheckRepacked(p);
  return 0;
}
