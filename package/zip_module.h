// SPDX-License-Identifier: MIT
// The package module (pavolin-zip.so): the ZIP reader over libzip
// (package/zip_read.cpp), loaded when a run first reads a package
// (host/posix/module_loader.h), so that a run that reads none does not
// load libzip and the libraries of its compressions.
#pragma once

#include <string>

#include "host/posix/module_loader.h"
#include "package/archive.h"

namespace pav {

struct ZipModule {
  ModuleHeader header;
  ArchiveOpener openArchive;
};

inline constexpr char kZipModuleFile[] = "pavolin-zip.so";
inline constexpr char kZipModuleEntry[] = "pav_zip_module";

}  // namespace pav
