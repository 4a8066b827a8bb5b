// SPDX-License-Identifier: MIT
// LOAD's reading of a screen file through the DOS services (the format and
// its two readings are formats/screen_file.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/console.h"

namespace pav {

// Reads a screen file into a 2000-cell slot by the lenient reading: the
// header is skipped, at most min(length field, 4000) bytes are read, and a
// short file leaves the rest of the slot as it was.  False when the file
// cannot be opened.
bool ReadScreenFile(Console& con, std::string_view name, std::span<uint16_t> slot);

}  // namespace pav
