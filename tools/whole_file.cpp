// SPDX-License-Identifier: MIT
#include "tools/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/new_files.h"
#include "machine/posix_files.h"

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
  ReadResult result = ReadToEnd([fd](uint8_t* to, size_t n) { return long(read(fd, to, n)); }, maxBytes, bytes);
  close(fd);
  return result;
}

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  PosixFileSystem files;
  std::unique_ptr<OpenFile> f = files.Open(path, FileAccess::Replace);
  bool ok = f && f->Write(bytes.data(), long(bytes.size())) == long(bytes.size()) && f->Close();
  why = ok ? "" : files.LastFailure();
  if (!ok && why.empty()) why = "it cannot be written";
  return ok;
}

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
  std::string why;
  return WriteFileReplacing(path, bytes, why);
}

namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Gives the temporary file the name when nothing has it.  A file system
// without the no-replace rename takes a hard link, which fails the same way.
bool TakeFreeName(const std::string& temp, const std::string& path) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(temp.c_str(), path.c_str()) != 0) return false;
  unlink(temp.c_str());
  return true;
}

}  // namespace

bool WriteNewFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  std::string temp;
  int fd = MakeFileBeside(path, temp);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  int error = WriteAll(fd, bytes) && fsync(fd) == 0 ? 0 : errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && !TakeFreeName(temp, path)) error = errno;
  why = error == 0 ? "" : std::strerror(error);
  if (error != 0) unlink(temp.c_str());
  return error == 0;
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

bool WriteDosFileReplacing(Dos& dos, const std::string& name, std::span<const uint8_t> bytes,
                           std::string& why) {
  why.clear();
  FileKind kind = DosFileFacts(dos, name).kind;
  if (kind == FileKind::Directory) why = "it is a directory";
  if (kind == FileKind::Other) why = "it is not a file (a pipe or a device)";
  int handle = why.empty() ? DosReplace(dos, name) : -1;
  bool ok = handle >= 0 && DosWrite(dos, handle, bytes.data(), long(bytes.size())) == long(bytes.size());
  ok = (handle >= 0 && DosClose(dos, handle)) && ok;
  if (!ok && why.empty() && dos.files) why = dos.files->LastFailure();
  if (!ok && why.empty()) why = "the file cannot be made";
  return ok;
}

}  // namespace pav
