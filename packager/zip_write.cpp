// SPDX-License-Identifier: MIT
// Writing a package with libzip into memory: the manifest first, then the
// members in the order given, each deflated at the best level, marked as
// a plain file readable by all, its name in code page 437 (the system's
// names are), with the time it was last changed (the
// manifest with the newest of them, so that the same show makes the same
// package).  The caller writes the bytes out.
#include <zip.h>

#include <algorithm>
#include <memory>

#include "packager/packager.h"

namespace pav {

namespace {

struct SourceFreer {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFreer>;

constexpr zip_uint32_t kPlainFileAttributes = (0100644u << 16);

bool Fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

bool AddMember(zip_t* zip, const std::string& name, std::span<const uint8_t> bytes, time_t changed,
               std::string& error) {
  zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
  if (!source) return Fail(error, name + ": " + zip_strerror(zip));
  zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_CP437);
  if (index < 0) {
    zip_source_free(source);
    return Fail(error, name + ": " + zip_strerror(zip));
  }
  zip_uint64_t i = zip_uint64_t(index);
  if (zip_set_file_compression(zip, i, ZIP_CM_DEFLATE, 9) != 0 ||
      zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, kPlainFileAttributes) != 0 ||
      (changed > 0 && zip_file_set_mtime(zip, i, changed, 0) != 0)) {
    return Fail(error, name + ": " + zip_strerror(zip));
  }
  return true;
}

// The bytes the buffer source holds after the archive was closed into it.
bool TakeBytes(zip_source_t* source, std::vector<uint8_t>& out, std::string& error) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0) {
    return Fail(error, "the package could not be made in memory");
  }
  out.resize(st.size);
  zip_int64_t got = zip_source_read(source, out.data(), st.size);
  zip_source_close(source);
  if (got < 0 || uint64_t(got) != st.size) return Fail(error, "the package could not be made in memory");
  return true;
}

}  // namespace

bool EncodePackage(const Manifest& manifest, const std::vector<PackFile>& files, std::vector<uint8_t>& out,
                   std::string& error) {
  zip_error_t ze;
  zip_error_init(&ze);
  SourceHandle source(zip_source_buffer_create(nullptr, 0, 0, &ze));
  zip_t* zip = source ? zip_open_from_source(source.get(), ZIP_TRUNCATE, &ze) : nullptr;
  if (!zip) {
    error = std::string("cannot make a ZIP archive: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return false;
  }
  zip_error_fini(&ze);
  zip_source_keep(source.get());  // the archive lets go of it on closing; we read it then
  std::string text = FormatManifest(manifest);
  std::span<const uint8_t> manifestBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  time_t newest = 0;
  for (const PackFile& f : files) newest = std::max(newest, f.changed);
  bool ok = AddMember(zip, std::string(kManifestName), manifestBytes, newest, error);
  for (size_t i = 0; ok && i < files.size(); ++i) {
    ok = AddMember(zip, files[i].member, files[i].bytes, files[i].changed, error);
  }
  if (!ok) {
    zip_discard(zip);
    return false;
  }
  if (zip_close(zip) != 0) {
    error = std::string("cannot make a ZIP archive: ") + zip_strerror(zip);
    zip_discard(zip);
    return false;
  }
  return TakeBytes(source.get(), out, error);
}

}  // namespace pav
