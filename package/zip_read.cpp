// SPDX-License-Identifier: MIT
// Reading a package with libzip from bytes in memory.  libzip reads the
// directory (checking it against the local headers) and inflates, checking
// each CRC at the member's end; the package's rules are package/archive's.
// The names are taken from the directory as stored: libzip gives a NUL
// inside a name as a blank, and such a name must be refused, not read as
// another one.
#include <zip.h>

#include <memory>
#include <vector>

#include "package/archive.h"
#include "package/zip_directory.h"
#include "package/zip_module.h"

namespace pav {

namespace {

// Adapts libzip to the ArchiveReader interface. ReadPackage passes OpenLibzip to ReadPackageWith,
// which gets back a LibzipArchive that describes entries and inflates them on request. The archive
// reads straight from the caller's bytes, which must outlive it, and its handle is discarded
// rather than closed, so nothing is written back.
struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FileHandle = std::unique_ptr<zip_file_t, FileCloser>;

// The attributes hold a Unix mode only when the entry says it was made on Unix; entries from other
// systems count as plain. Unreadable attributes count as not plain.
bool IsPlainFile(zip_t* zip, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) return false;
  return system != ZIP_OPSYS_UNIX || PlainUnixMode(attributes);
}

class LibzipArchive : public ArchiveReader {
 public:
  LibzipArchive(zip_t* zip, std::vector<std::string_view> names) : zip_(zip), names_(std::move(names)) {}

  uint64_t EntryCount() override {
    zip_int64_t count = zip_get_num_entries(zip_.get(), 0);
    return count < 0 ? 0 : uint64_t(count);
  }

  bool Entry(uint64_t i, ArchiveEntry& out, std::string& error) override {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_.get(), i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE)) {
      error = "a member without a name or size";
      return false;
    }
    out.name = names_.at(i);
    out.plainFile = IsPlainFile(zip_.get(), i);
    out.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    out.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : uint16_t(0xFFFF);
    out.size = st.size;
    out.packedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    return true;
  }

  // Reads in pieces until the end, or until past the stated size.
  bool Inflate(const StatedMember& member, std::vector<uint8_t>& bytes, std::string& error) override {
    FileHandle file(zip_fopen_index(zip_.get(), member.entry, 0));
    if (!file) {
      error = member.name + ": " + zip_strerror(zip_.get());
      return false;
    }
    bytes.reserve(member.size);
    uint8_t chunk[16384];
    // The "<=" matters: after exactly the stated size one more read is made, and reaching the end
    // is what triggers libzip's CRC check. A member that overruns stops the loop within one chunk
    // and still returns true, leaving the size comparison to the caller.
    while (bytes.size() <= member.size) {
      zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
      if (n < 0) {
        error = member.name + ": " + zip_file_strerror(file.get());
        return false;
      }
      if (n == 0) break;
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return true;
  }

 private:
  ZipHandle zip_;
  std::vector<std::string_view> names_;  // as stored, in the directory's order
};

// Every entry's name as the directory stores it; false when the directory
// does not hold as many entries as libzip read.
bool StoredNames(std::span<const uint8_t> bytes, zip_t* zip, std::vector<std::string_view>& names,
                 std::string& error) {
  ZipDirectory directory;
  if (!FindZipDirectory(bytes, directory, error)) return false;
  zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0 || uint64_t(count) != directory.count) {
    error = "not a readable ZIP archive (inconsistent directory)";
    return false;
  }
  ZipCentralEntry e;
  for (uint64_t i = 0, at = directory.at; i < directory.count; ++i, at = e.next) {
    if (!ReadZipCentralEntry(bytes, at, e, error)) return false;
    names.push_back(e.name);
  }
  return true;
}

std::unique_ptr<ArchiveReader> OpenLibzip(std::span<const uint8_t> bytes, std::string& error) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
  if (!zip) {
    error = std::string("not a readable ZIP archive (") + zip_error_strerror(&ze) + ")";
    if (source) zip_source_free(source);
  }
  zip_error_fini(&ze);
  std::vector<std::string_view> names;
  if (zip && !StoredNames(bytes, zip, names, error)) {
    zip_discard(zip);
    return nullptr;
  }
  return zip ? std::make_unique<LibzipArchive>(zip, std::move(names)) : nullptr;
}

constexpr ZipModule kTable = {{kModuleBuild}, OpenLibzip};

}  // namespace

}  // namespace pav

extern "C" [[gnu::visibility("default")]] const pav::ModuleHeader* pav_zip_module() { return &pav::kTable.header; }
