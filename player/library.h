// SPDX-License-Identifier: MIT
// Screen libraries in the player: OPEN loads a library's words into the
// index of the library state, SHOW finds an entry by name and lays its
// packed window over a copy of the display.  The index and its entries are
// read by the lenient reading of formats/library_file.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "formats/library_file.h"

namespace pav {

// OPEN's index of a library file that exists: its words after the header,
// all zero (no entries) when the file is too small or has no signature.
std::vector<uint16_t> ReadLibraryIndex(Console& con, const std::string& name);

}  // namespace pav
