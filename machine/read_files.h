// SPDX-License-Identifier: MIT
// Files read whole, up to a size that is checked before a byte is read and
// again while reading (a file can grow meanwhile, and a size that says
// nothing, as of a file in /proc, says nothing of what comes).  Only
// regular files are read: a pipe or a device could block for ever or
// never end.  Here names by the DOS rules, through a machine's DOS
// services; host/posix/read_files.h reads host paths the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos.h"

namespace pav {

enum class ReadResult { Ok, Missing, NotAFile, TooLarge, Failed };

// The whole file, when it is a regular file of at most maxBytes.
ReadResult ReadDosFileBytes(Dos& dos, const std::string& name, uint64_t maxBytes,
                            std::vector<uint8_t>& bytes);

// Reads with read(to, count) (bytes read, 0 at the end, -1 on an error) to
// the end, never past maxBytes whatever the file's size said; nothing is
// kept unless all of it was read.
template <typename Read>
ReadResult ReadToEnd(Read read, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
  uint8_t chunk[65536];
  ReadResult result = ReadResult::Ok;
  for (;;) {
    long n = read(chunk, sizeof chunk);
    if (n < 0) {
      result = ReadResult::Failed;
      break;
    }
    if (n == 0) break;
    if (bytes.size() + size_t(n) > maxBytes) {
      result = ReadResult::TooLarge;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (result != ReadResult::Ok) bytes.clear();
  return result;
}

}  // namespace pav
