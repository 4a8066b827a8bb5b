// SPDX-License-Identifier: MIT
// Checked writes through a temporary file beside the target.
#include "frontends/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/posix/file_place.h"
#include "host/posix/new_files.h"

namespace pav {

// Writes output so that a regular file is replaced only once it is complete. Open finds the place
// and chooses between a new file beside the target and writing straight into a device or pipe;
// Write and SeekTo work on the stream either way, and Commit closes it and moves the new file into
// place. The first error sticks: it blocks further writes and keeps Commit from replacing
// anything. Abandon, also run by the destructor and by a new Open, drops what was not committed.
OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Fail(const std::string& reason) {
  if (error_.empty()) error_ = "cannot write " + path_ + ": " + reason;
}

bool OutputFile::Open(const std::string& path, const InputCheck& inputs) {
  Abandon();
  path_ = path;
  error_.clear();
  inputs_ = inputs;
  FilePlace place;
  std::string reason;
  if (!FindFilePlace(path, place, reason)) {
    Fail(reason);
    return false;
  }
  switch (KindAt(place)) {
    case FileKind::Directory:
      Fail("it is a directory");
      return false;
    case FileKind::Other:
      return OpenInPlace(place);
    case FileKind::File:
      if (!NoInputAt(place)) return false;
      // Replacing a file needs write permission on its directory only, so without this check a
      // write-protected file would be replaced.
      if (faccessat(place.dir(), place.name().c_str(), W_OK, 0) != 0) {
        Fail(std::strerror(errno));  // a read-only file system says so
        return false;
      }
      break;
    case FileKind::Missing:
      break;
  }
  // The place is moved into beside_ here; later steps must ask beside_ for it.
  if (!beside_.Make(std::move(place), reason)) {
    Fail(reason);
    return false;
  }
  if (!(f_ = fdopen(beside_.fd(), "wb"))) {
    Fail(std::strerror(errno));
    beside_.Drop();
    return false;
  }
  beside_.Release();  // the stream's now: its fclose closes it
  return true;
}

bool OutputFile::NoInputAt(const FilePlace& place) {
  struct stat st;
  // With no check given, or nothing at the place, there is no input to protect.
  if (!inputs_ || fstatat(place.dir(), place.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
  // Compared by device and inode, so an input is recognised under another name or hard link too.
  std::string input = inputs_(FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)});
  if (input.empty()) return true;
  Fail(InputReason(input));
  return false;
}

std::string InputReason(const std::string& input) {
  return "it is " + input + ", and no output replaces an input of its run";
}

// A terminal, a pipe, a device: written as it is.
bool OutputFile::OpenInPlace(const FilePlace& place) {
  // No O_CREAT: a target that has vanished is an error, not a new file. O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (place.systemLink() ? 0 : O_NOFOLLOW);
  int fd = openat(place.dir(), place.name().c_str(), flags);
  if (fd < 0 || !(f_ = fdopen(fd, "wb"))) {
    Fail(std::strerror(errno));
    if (fd >= 0) close(fd);
    return false;
  }
  return true;
}

bool OutputFile::Write(const void* data, size_t n) {
  if (!f_ || !ok()) return false;
  if (n > 0 && std::fwrite(data, 1, n, f_) != n) Fail(std::strerror(errno));
  return ok();
}

bool OutputFile::SeekTo(long offset) {
  if (!f_ || !ok()) return false;
  // Flushed first so that a failure to write buffered bytes is reported as such before the
  // position moves.
  if (std::fflush(f_) != 0 || std::fseek(f_, offset, SEEK_SET) != 0) Fail(std::strerror(errno));
  return ok();
}

bool OutputFile::Commit() {
  if (!f_) {
    if (ok()) Fail("it was not opened");
    return false;
  }
  // ferror may recall an earlier failure with errno no longer set, hence the fallback to EIO.
  if (std::fflush(f_) != 0 || std::ferror(f_)) Fail(std::strerror(errno ? errno : EIO));
  if (std::fclose(f_) != 0) Fail(std::strerror(errno));
  f_ = nullptr;
  std::string reason;
  // The order matters: only after a clean close is the target checked against the inputs once more
  // and then replaced. Output written in place has no new file and skips this.
  if (ok() && beside_.made() && NoInputAt(beside_.place()) && !beside_.Commit(reason)) Fail(reason);
  beside_.Drop();
  return ok();
}

void OutputFile::Abandon() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  beside_.Drop();
}

std::string ReadProblem(const std::string& path, bool* missing) {
  struct stat st;
  bool gone = stat(path.c_str(), &st) != 0;
  if (missing) *missing = gone;
  if (gone) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "it is a directory";
  if (!S_ISREG(st.st_mode)) return "it is not a file (a pipe or a device)";
  if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return "";
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error,
                    const InputCheck& inputs) {
  OutputFile f;
  // Stops at the first failure; the destructor then removes what was written.
  bool ok = f.Open(path, inputs) && f.Write(bytes.data(), bytes.size()) && f.Commit();
  if (!ok) error = f.error();
  return ok;
}

}  // namespace pav
