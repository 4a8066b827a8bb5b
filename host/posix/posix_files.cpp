// SPDX-License-Identifier: MIT
// POSIX files: stat, readdir and stdio streams.
#include "host/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/posix/file_place.h"
#include "host/posix/new_files.h"

namespace pav {

namespace {

using Failure = std::shared_ptr<std::string>;

// Keeps the system's reason for what just failed; false, for returning.
bool Note(const Failure& failure, int error) {
  *failure = std::strerror(error);
  return false;
}

// The same for a reason already in words.
bool Keep(const Failure& failure, const std::string& reason) {
  *failure = reason;
  return false;
}

// Returns null as an OpenFile pointer, so an opening path can keep its reason and give up in one
// statement, even inside a conditional expression.
std::unique_ptr<OpenFile> Refused(const Failure& failure, const std::string& reason) {
  *failure = reason;
  return nullptr;
}

// Owns one stdio stream. A null f_ means closed, and every operation then fails instead of
// reaching stdio, so Close must clear it. The reason for a failed write or close goes into the
// string shared with the file system.
class PosixFile : public OpenFile {
 public:
  PosixFile(std::FILE* f, Failure failure) : f_(f), failure_(std::move(failure)) {}
  ~PosixFile() override {
    if (f_) std::fclose(f_);
  }

  long Read(void* buffer, long count) override {
    if (!f_ || count < 0) return -1;
    size_t n = std::fread(buffer, 1, size_t(count), f_);
    // A short read that met an error still returns its bytes; the stream's error flag stays set,
    // so the error surfaces as -1 on a later read that gets nothing. A plain end of file gives 0.
    if (n == 0 && std::ferror(f_)) return -1;
    return long(n);
  }

  long Write(const void* buffer, long count) override {
    if (!f_ || count < 0) return -1;
    size_t n = std::fwrite(buffer, 1, size_t(count), f_);
    if (n == size_t(count)) return long(n);
    Note(failure_, errno ? errno : EIO);
    return -1;
  }

  long Seek(long offset, int whence) override {
    int w = whence == 0 ? SEEK_SET : (whence == 1 ? SEEK_CUR : SEEK_END);
    if (!f_ || whence < 0 || whence > 2 || std::fseek(f_, offset, w) != 0) return -1;
    return std::ftell(f_);
  }

  bool Close() override {
    if (!f_) return false;
    bool ok = std::fclose(f_) == 0 || Note(failure_, errno);
    f_ = nullptr;
    return ok;
  }

 protected:
  std::FILE* f_;
  Failure failure_;
};

// A new version of a file, written beside it and renamed over it once it
// is all on the disk.
class ReplacingFile : public PosixFile {
 public:
  ReplacingFile(std::FILE* f, Failure failure, std::unique_ptr<NewFile> beside)
      : PosixFile(f, std::move(failure)), beside_(std::move(beside)) {}
  ~ReplacingFile() override {
    // After Close there is nothing left to do. Otherwise the stream is closed here, before beside_
    // is destroyed and unlinks the unfinished file, and f_ is cleared so that the base destructor
    // does not close it twice.
    if (!f_) return;
    std::fclose(f_);
    f_ = nullptr;
  }  // and beside_ goes with what was written

  // A write that failed on the way leaves the old file (and its reason
  // was kept when it failed).
  bool Close() override {
    if (!f_) return false;
    // The order matters: stdio's buffer goes to the kernel, fsync puts it on the disk, and only
    // then may the rename in Commit replace the old contents. An earlier write error skips this
    // step, which keeps the reason already noted.
    bool ok = !std::ferror(f_) && ((std::fflush(f_) == 0 && fsync(fileno(f_)) == 0) || Note(failure_, errno));
    // fclose comes first in the expression so that the stream is released even when ok is already
    // false.
    ok = (std::fclose(f_) == 0 || Note(failure_, errno)) && ok;
    f_ = nullptr;
    std::string reason;
    ok = ok && (beside_->Commit(reason) || Keep(failure_, reason));
    // Does nothing after a successful Commit, which forgot the temporary name; after a failed
    // flush or close it removes the new file.
    beside_->Drop();
    return ok;
  }

 private:
  std::unique_ptr<NewFile> beside_;
};

constexpr const char* kNotAFile = "it is not a file (a pipe or a device)";

std::unique_ptr<OpenFile> OpenReplacing(const std::string& host, const Failure& failure) {
  FilePlace place;
  std::string reason;
  if (!FindFilePlace(host, place, reason)) return Refused(failure, reason);
  FileKind kind = KindAt(place);
  if (kind == FileKind::Directory) return Refused(failure, std::strerror(EISDIR));
  if (kind == FileKind::Other) return Refused(failure, kNotAFile);
  // Renaming needs write permission on the directory, not on the file, so without this check a
  // read-only file would be replaced.
  if (kind == FileKind::File && faccessat(place.dir(), place.name().c_str(), W_OK, 0) != 0) {
    return Refused(failure, std::strerror(errno));
  }
  auto beside = std::make_unique<NewFile>();
  if (!beside->Make(std::move(place), reason)) return Refused(failure, reason);
  std::FILE* f = fdopen(beside->fd(), "wb");
  // On failure the descriptor still belongs to beside, whose destructor closes it and removes the
  // file; Release therefore waits until fdopen has succeeded.
  if (!f) {
    Note(failure, errno);
    return nullptr;
  }
  beside->Release();  // the stream's now
  return std::make_unique<ReplacingFile>(f, failure, std::move(beside));
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::string dir) : dir_(std::move(dir)) {
  if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
}

std::string PosixFileSystem::Host(const std::string& path) const {
  // With dir_ "work/", "a.txt" becomes "work/a.txt" and "" becomes "work/"; with no dir_, ""
  // becomes ".". An absolute path ignores dir_.
  if (!path.empty() && path[0] == '/') return path;
  if (dir_.empty()) return path.empty() ? "." : path;
  return dir_ + path;
}

namespace {

FileFacts StampOf(const std::string& host) {
  FileFacts facts;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return facts;
  facts.kind = S_ISREG(st.st_mode) ? FileKind::File : S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
  facts.size = st.st_size > 0 ? uint64_t(st.st_size) : 0;
  // Times are whole nanoseconds: 2 s and 5 ns give 2000000005.
  facts.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  facts.statusChanged = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  facts.identity = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return facts;
}

}  // namespace

FileFacts PosixFileSystem::Stamp(const std::string& path) const { return StampOf(Host(path)); }

FileFacts PosixFileSystem::Facts(const std::string& path) const {
  std::string host = Host(path);
  FileFacts facts = StampOf(host);
  if (facts.kind == FileKind::Missing) return facts;
  facts.writable = access(host.c_str(), W_OK) == 0;
  facts.readable = access(host.c_str(), R_OK) == 0;
  // On a directory X_OK means that it may be searched, so only regular files can count as
  // executable.
  facts.executable = facts.kind == FileKind::File && access(host.c_str(), X_OK) == 0;
  return facts;
}

std::vector<std::string> PosixFileSystem::Names(const std::string& dir) const {
  std::vector<std::string> names;
  DIR* d = opendir(Host(dir).c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  return names;
}

std::unique_ptr<OpenFile> PosixFileSystem::Open(const std::string& path, FileAccess access) {
  std::string host = Host(path);
  FileFacts facts = Facts(path);
  failure_->clear();
  if (facts.kind == FileKind::Directory) return Refused(failure_, std::strerror(EISDIR));
  if (access == FileAccess::Replace) {
    return facts.kind == FileKind::Other ? Refused(failure_, kNotAFile) : OpenReplacing(host, failure_);
  }
  // Of the modes left here, Create alone may go on when nothing is there or when the path is a
  // pipe or a device; it opens with "wb", which empties an existing file in place.
  if (access != FileAccess::Create && facts.kind == FileKind::Missing) {
    return Refused(failure_, std::strerror(ENOENT));
  }
  if (access != FileAccess::Create && facts.kind != FileKind::File) return Refused(failure_, kNotAFile);
  const char* mode = access == FileAccess::Read ? "rb" : access == FileAccess::ReadWrite ? "r+b" : "wb";
  std::FILE* f = std::fopen(host.c_str(), mode);
  if (!f) return Refused(failure_, std::strerror(errno));
  return std::make_unique<PosixFile>(f, failure_);
}

std::string PosixFileSystem::WorkDir() const {
  std::string s = dir_;
  if (s.empty() || s[0] != '/') {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return "./";
    s = std::string(buf) + "/" + s;
  }
  if (s.back() != '/') s += '/';
  // "/a/b//" from a cwd of "/" and the like: one slash between components
  std::string out;
  // From a cwd of "/" with dir_ "b/", s is "//b/" and out becomes "/b/".
  for (char c : s) {
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  }
  return out;
}

}  // namespace pav
