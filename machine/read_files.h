// SPDX-License-Identifier: MIT
// Files read whole, up to a size that is checked before a byte is read and
// again while reading (a file can grow meanwhile, and a size that says
// nothing, as of a file in /proc, says nothing of what comes).  Only
// regular files are read: a pipe or a device could block for ever or
// never end.  Host paths, or names by the DOS rules for the form that goes
// through a machine's DOS services.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos.h"

namespace pav {

enum class ReadResult { Ok, Missing, NotAFile, TooLarge, Failed };

// The whole file, when it is a regular file of at most maxBytes.
ReadResult ReadFileBytes(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes);
ReadResult ReadDosFileBytes(Dos& dos, const std::string& name, uint64_t maxBytes,
                            std::vector<uint8_t>& bytes);

}  // namespace pav
