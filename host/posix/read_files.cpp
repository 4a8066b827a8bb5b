// SPDX-License-Identifier: MIT
#include "host/posix/read_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pav {

// Reads a regular file whole, turning away a missing, special or oversized one before opening it.
// The limit goes to ReadToEnd as well, since the file can grow after stat; bytes starts out empty.
ReadResult ReadFileBytes(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return ReadResult::Missing;
  if (!S_ISREG(st.st_mode)) return ReadResult::NotAFile;
  if (uint64_t(st.st_size) > maxBytes) return ReadResult::TooLarge;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadResult::Failed;
  ReadResult result =
      ReadToEnd([fd](uint8_t* to, size_t n) { return long(read(fd, to, n)); }, maxBytes, bytes);
  close(fd);
  return result;
}

}  // namespace pav
