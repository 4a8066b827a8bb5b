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
