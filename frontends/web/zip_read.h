// SPDX-License-Identifier: MIT
// The web player's package reader, where libzip is not at hand: the ZIP
// archive's directory is read here and members are inflated by stb_image's
// inflater; the package's rules are package/archive's, as for the
// desktop's reader.  It is built natively too, for its tests and fuzzing.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "package/archive.h"

namespace pav::web {

std::unique_ptr<ArchiveReader> OpenPageArchive(std::span<const uint8_t> bytes, std::string& error);
// ReadPackage with this reader.
bool ReadPagePackage(std::span<const uint8_t> bytes, Package& package, std::string& error);

}  // namespace pav::web
