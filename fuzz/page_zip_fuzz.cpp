// SPDX-License-Identifier: MIT
// Show packages of any bytes, read by the web page's reader (its own
// reading of the ZIP directory and local headers, stb_image's inflater),
// built natively from the page's sources.  The input is taken as the
// package target takes it (fuzz/package_support.h), so the same seeds
// serve.  A package this reader accepts keeps the same promises, and when
// the desktop's reader (libzip) accepts the same bytes too, both read the
// same manifest and the same members, byte for byte: the two readers
// differ only in how they find and inflate members.  Which packages they
// accept may differ (docs/fuzzing.md): libzip holds more of a local
// header against the directory, and the page's reader refuses a deflate
// stream cut short after the bytes its member states.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "frontends/web/zip_read.h"
#include "fuzz/package_support.h"

using namespace pav;
using namespace pav::fuzz;

namespace {

void CheckSameAsTheDesktops(const std::vector<uint8_t>& zip, const Package& page) {
  Package desktop;
  std::string error;
  if (!ReadPackage(zip, desktop, error)) return;
  Require(desktop.manifest.script == page.manifest.script && desktop.manifest.programs == page.manifest.programs);
  RequireSameMembers(desktop, page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<uint8_t> zip = ArchiveOfInput(in);
  Package p;
  if (!Accepted(web::ReadPagePackage, zip, p)) return 0;
  CheckPromises(p);
  CheckSameAsTheDesktops(zip, p);
  return 0;
}
