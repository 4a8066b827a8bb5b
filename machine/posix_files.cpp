// SPDX-License-Identifier: MIT
// POSIX files: stat, readdir and stdio streams.
#include "machine/posix_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "machine/new_files.h"

namespace pav {

namespace {

// Opens, lists and describes host files under a base directory, handing out open ones as stdio
// streams. PosixFileSystem::Open judges a path by its Facts, then either opens a stream on it or,
// for Replace, goes through OpenReplacing. That gives a ReplacingFile, which writes to a temporary
// file that only a successful Close moves to the target's name. In both file classes a null f_
// means closed, so the stream is closed once, by Close or else by the destructor.
class PosixFile : public OpenFile {
 public:
  explicit PosixFile(std::FILE* f) : f_(f) {}
  ~PosixFile() override {
    if (f_) std::fclose(f_);
  }

  long Read(void* buffer, long count) override {
    if (!f_ || count < 0) return -1;
    size_t n = std::fread(buffer, 1, size_t(count), f_);
    // Bytes read before an error are still returned; -1 is only for an error with nothing read,
    // and 0 is the end.
    if (n == 0 && std::ferror(f_)) return -1;
    return long(n);
  }

  long Write(const void* buffer, long count) override {
    if (!f_ || count < 0) return -1;
    size_t n = std::fwrite(buffer, 1, size_t(count), f_);
    return n == size_t(count) ? long(n) : -1;
  }

  long Seek(long offset, int whence) override {
    // Any other whence maps to SEEK_END here, but the range check below refuses it before fseek
    // runs.
    int w = whence == 0 ? SEEK_SET : (whence == 1 ? SEEK_CUR : SEEK_END);
    if (!f_ || whence < 0 || whence > 2 || std::fseek(f_, offset, w) != 0) return -1;
    return std::ftell(f_);
  }

  bool Close() override {
    if (!f_) return false;
    bool ok = std::fclose(f_) == 0;
    f_ = nullptr;
    return ok;
  }

 protected:
  std::FILE* f_;
};

// A new version of a file, written beside it and renamed over it once it
// is all on the disk.
class ReplacingFile : public PosixFile {
 public:
  ReplacingFile(std::FILE* f, std::string temp, std::string target)
      : PosixFile(f), temp_(std::move(temp)), target_(std::move(target)) {}
  ~ReplacingFile() override {
    if (!f_) return;
    std::fclose(f_);
    // The base destructor runs next and would close the stream a second time if f_ were still set.
    f_ = nullptr;
    unlink(temp_.c_str());
  }

  // A write that failed on the way leaves the old file.
  bool Close() override {
    if (!f_) return false;
    // ferror recalls an earlier failed write, fflush empties the stdio buffer and fsync waits for
    // the disk, all before the rename makes the new contents visible.
    bool ok = !std::ferror(f_) && std::fflush(f_) == 0 && fsync(fileno(f_)) == 0;
    // fclose stands first so that it runs even when ok is already false.
    ok = std::fclose(f_) == 0 && ok;
    f_ = nullptr;
    ok = ok && std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) unlink(temp_.c_str());
    return ok;
  }

 private:
  std::string temp_, target_;
};

std::unique_ptr<OpenFile> OpenReplacing(const std::string& host) {
  std::string target = LinkTarget(host);
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  // A rename needs write permission on the directory only, so without the access check a read-only
  // file would be replaced.
  if (exists && (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0)) return nullptr;
  std::string temp;
  int fd = MakeFileBeside(target, temp);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "wb");
  // When fdopen fails the descriptor is still open and the temporary file still exists, so both
  // are undone here.
  if (!f) {
    close(fd);
    unlink(temp.c_str());
    return nullptr;
  }
  return std::make_unique<ReplacingFile>(f, temp, target);
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::string dir) : dir_(std::move(dir)) {
  if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
}

std::string PosixFileSystem::Host(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  // The empty path means the base directory itself, and stat and opendir do not accept an empty
  // string.
  if (dir_.empty()) return path.empty() ? "." : path;
  return dir_ + path;
}

FileFacts PosixFileSystem::Facts(const std::string& path) const {
  FileFacts facts;
  struct stat st;
  std::string host = Host(path);
  if (stat(host.c_str(), &st) != 0) return facts;
  facts.kind = S_ISREG(st.st_mode) ? FileKind::File : S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
  facts.size = st.st_size > 0 ? uint64_t(st.st_size) : 0;
  // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
  facts.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  facts.writable = access(host.c_str(), W_OK) == 0;
  facts.readable = access(host.c_str(), R_OK) == 0;
  // On a directory the execute bit means search permission, so it counts for regular files only.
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
  if (facts.kind == FileKind::Directory) return nullptr;
  if (access == FileAccess::Replace) return facts.kind == FileKind::Other ? nullptr : OpenReplacing(host);
  // Create may go on with a missing name; reading needs a regular file, as opening a pipe could
  // block.
  if (access != FileAccess::Create && facts.kind != FileKind::File) return nullptr;
  const char* mode = access == FileAccess::Read ? "rb" : access == FileAccess::ReadWrite ? "r+b" : "wb";
  std::FILE* f = std::fopen(host.c_str(), mode);
  if (!f) return nullptr;
  return std::make_unique<PosixFile>(f);
}

std::string PosixFileSystem::WorkDir() const {
  std::string s = dir_;
  if (s.empty() || s[0] != '/') {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return "./";
    // With dir_ "shows/" and a current directory of "/home" this gives "/home/shows/".
    s = std::string(buf) + "/" + s;
  }
  if (s.back() != '/') s += '/';
  // "/a/b//" from a cwd of "/" and the like: one slash between components
  std::string out;
  for (char c : s) {
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  }
  return out;
}

}  // namespace pav
