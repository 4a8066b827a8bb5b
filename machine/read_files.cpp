// SPDX-License-Identifier: MIT
#include "machine/read_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pav {

namespace {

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

}  // namespace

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

ReadResult ReadDosFileBytes(Dos& dos, const std::string& name, uint64_t maxBytes,
                            std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!dos.files || name.empty()) return ReadResult::Missing;
  FileFacts facts = dos.files->Facts(ResolveDosName(*dos.files, name));
  if (facts.kind == FileKind::Missing) return ReadResult::Missing;
  if (facts.kind != FileKind::File) return ReadResult::NotAFile;
  if (facts.size > maxBytes) return ReadResult::TooLarge;
  int handle = DosOpen(dos, name, DosOpenMode::Read);
  if (handle < 0) return ReadResult::Failed;
  ReadResult result = ReadToEnd(
      [&dos, handle](uint8_t* to, size_t n) { return DosRead(dos, handle, to, long(n)); }, maxBytes, bytes);
  DosClose(dos, handle);
  return result;
}

}  // namespace pav
