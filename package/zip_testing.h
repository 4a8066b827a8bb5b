// SPDX-License-Identifier: MIT
// Archives for tests, made with libzip in memory: any names, methods and
// file modes, and a way to make a member lie about its CRC or its size in
// both of its headers (so the archive stays consistent, only wrong).
#pragma once

#include <zip.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "package/package.h"

namespace pav::ziptest {

struct Entry {
  std::string name;
  std::string bytes;
  int32_t method = ZIP_CM_DEFLATE;
  uint32_t unixMode = 0100644;
};

inline std::string ManifestText(const std::string& script, int format = kPackageFormat) {
  return "pavolin-package: " + std::to_string(format) + "\nscript: " + script + "\n";
}

// A package of the manifest naming SHOW.SPT, SHOW.SPT and the entries.
inline std::vector<Entry> ShowEntries(std::vector<Entry> more = {}) {
  std::vector<Entry> entries{{std::string(kManifestName), ManifestText("SHOW.SPT")},
                             {"SHOW.SPT", "LOAD TITLE.SCR 1\r\n"}};
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

inline std::vector<uint8_t> MakeZip(const std::vector<Entry>& entries) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &ze);
  zip_t* zip = zip_open_from_source(source, ZIP_TRUNCATE, &ze);
  zip_error_fini(&ze);
  if (!zip) return {};
  zip_source_keep(source);
  for (const Entry& e : entries) {
    zip_source_t* data = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
    zip_int64_t i = zip_file_add(zip, e.name.c_str(), data, 0);
    if (i < 0) continue;
    zip_set_file_compression(zip, zip_uint64_t(i), e.method, 1);
    zip_file_set_external_attributes(zip, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, e.unixMode << 16);
  }
  std::vector<uint8_t> out;
  zip_stat_t st;
  if (zip_close(zip) == 0 && zip_source_stat(source, &st) == 0 && zip_source_open(source) == 0) {
    out.resize(st.size);
    zip_source_read(source, out.data(), st.size);
    zip_source_close(source);
  }
  zip_source_free(source);
  return out;
}

// Header fields of a member, as offsets in its local and central headers.
struct Field {
  size_t local, central;
};
inline constexpr Field kCrc{14, 16}, kStatedSize{22, 24};

// Sets the field of the named member in both headers.
inline void PatchMember(std::vector<uint8_t>& zip, const std::string& name, Field field, uint32_t value) {
  auto put = [&](size_t at) { std::memcpy(zip.data() + at, &value, 4); };
  for (size_t i = 0; i + 46 < zip.size(); ++i) {
    bool local = std::memcmp(&zip[i], "PK\x03\x04", 4) == 0;
    bool central = std::memcmp(&zip[i], "PK\x01\x02", 4) == 0;
    size_t nameAt = i + (local ? 30 : 46);
    if ((!local && !central) || nameAt + name.size() > zip.size()) continue;
    size_t lengthAt = i + (local ? 26 : 28);
    if (size_t(zip[lengthAt] | zip[lengthAt + 1] << 8) != name.size()) continue;
    if (std::memcmp(&zip[nameAt], name.data(), name.size()) != 0) continue;
    put(i + (local ? field.local : field.central));
  }
}

}  // namespace pav::ziptest
