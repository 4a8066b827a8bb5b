// SPDX-License-Identifier: MIT
#include "tools/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/posix/file_place.h"
#include "host/posix/new_files.h"
#include "host/posix/posix_files.h"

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

}  // namespace

// The directories on the way are found as every output finds them; a link
// at path itself is something there, so it is not followed.  The new file
// is a scratch file until it has the name, so a signal leaves none.
bool WriteNewFile(const std::string& path, std::span<const uint8_t> bytes, std::string& why) {
  FilePlace place;
  NewFile file;
  if (!FindFilePlace(path, place, why, LastLink::Kept) || !file.Make(std::move(place), why)) return false;
  if (!WriteAll(file.fd(), bytes) || fsync(file.fd()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!file.Commit(why, true)) return false;
  why.clear();
  return true;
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
