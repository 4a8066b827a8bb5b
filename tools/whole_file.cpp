#include "tools/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace pav {

ReadResult ReadFileBytes(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return ReadResult::Missing;
  if (!S_ISREG(st.st_mode)) return ReadResult::NotAFile;
  if (uint64_t(st.st_size) > maxBytes) return ReadResult::TooLarge;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ReadResult::Failed;
  // Read to the end, never past maxBytes, whatever the size said.
  uint8_t chunk[65536];
  ReadResult result = ReadResult::Ok;
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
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
  close(fd);
  if (result != ReadResult::Ok) bytes.clear();
  return result;
}

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  // The new file keeps the old one's permissions (mkstemp makes it private).
  struct stat old;
  fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0644);
  bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  ok = (fsync(fd) == 0) && ok;
  ok = (close(fd) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace pav
