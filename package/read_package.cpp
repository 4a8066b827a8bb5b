// SPDX-License-Identifier: MIT
// A package read through the package module's ZIP reader.
#include "package/archive.h"
#include "package/zip_module.h"

namespace pav {

bool ReadPackage(std::span<const uint8_t> bytes, Package& package, std::string& error) {
  std::string why;
  const ZipModule* module = LoadModuleTable<ZipModule>(kZipModuleFile, kZipModuleEntry, why);
  if (!module) {
    error = "packages cannot be read here: " + why;
    return false;
  }
  return ReadPackageWith(module->openArchive, bytes, package, error);
}

}  // namespace pav
