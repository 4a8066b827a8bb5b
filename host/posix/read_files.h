// SPDX-License-Identifier: MIT
// Host files read whole, by the rules of machine/read_files.h: the size
// looked at before a byte is read, regular files only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/read_files.h"

namespace pav {

// The whole file at a host path, when it is a regular file of at most
// maxBytes.
ReadResult ReadFileBytes(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes);

}  // namespace pav
