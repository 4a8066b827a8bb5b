// SPDX-License-Identifier: MIT
// The walk: every component is looked at without following it (fstatat
// with AT_SYMLINK_NOFOLLOW), a directory is entered with openat and
// O_NOFOLLOW, and a link is read and its text walked in its place, once the
// protected-links rule allows it.
#include "host/posix/file_place.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>

namespace pav {

namespace {

constexpr long kProcMagic = 0x9fa0;  // the file system of /proc

void Split(const std::string& path, std::deque<std::string>& into) {
  std::deque<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    if (slash > start) parts.push_back(path.substr(start, slash - start));
  }
  if (start < path.size()) parts.push_back(path.substr(start));
  into.insert(into.begin(), parts.begin(), parts.end());
}

std::string Joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The path of a directory entered from the one at `at`.  The walk's path
// holds directories only (every link was replaced by its text), so ".."
// takes the last one off, as the system would.
std::string Inside(const std::string& at, const std::string& name) {
  if (name != "..") return Joined(at, name);
  if (at == "/") return at;
  size_t slash = at.find_last_of('/');
  std::string last = slash == std::string::npos ? at : at.substr(slash + 1);
  if (at.empty() || last == "..") return Joined(at, name);
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : at.substr(0, slash);
}

int OpenDirectory(int at, const char* name) {
  return openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The kernel's rule for protected links: in a sticky directory that all
// may write to, only a link of the user's or of the directory's owner's.
bool MayFollow(int dir, const struct stat& link) {
  struct stat d;
  if (fstat(dir, &d) != 0) return false;
  bool shared = (d.st_mode & S_ISVTX) && (d.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == d.st_uid;
}

// /proc/self/fd/N names an open file by a text that is no path there
// ("pipe:[4711]", "/x (deleted)"): only the system can follow it.  The
// other links of /proc (self, thread-self) are paths.
bool OnlyTheSystemFollows(int dir, const std::string& text) {
  struct statfs fs;
  if (fstatfs(dir, &fs) != 0 || long(fs.f_type) != kProcMagic) return false;
  if (text.empty()) return true;
  struct stat st;
  if (text[0] != '/') return fstatat(dir, text.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
  const std::string deleted = " (deleted)";
  return text.size() > deleted.size() &&
         text.compare(text.size() - deleted.size(), deleted.size(), deleted) == 0;
}

bool Fail(std::string& reason, const std::string& text) {
  reason = text;
  return false;
}

bool FailWith(std::string& reason, int error) {
  errno = error;
  return Fail(reason, std::strerror(error));
}

// The walk's state: the directory it is in and the path that led there.
struct Walk {
  int dir = -1;
  std::string at;
  ~Walk() {
    if (dir >= 0) close(dir);
  }
  bool Enter(int next, std::string path) {
    if (next < 0) return false;
    if (dir >= 0) close(dir);
    dir = next;
    at = std::move(path);
    return true;
  }
};

}  // namespace

FilePlace::~FilePlace() {
  if (dir_ >= 0) close(dir_);
}

FilePlace::FilePlace(FilePlace&& other) noexcept
    : dir_(std::exchange(other.dir_, -1)), name_(std::move(other.name_)), path_(std::move(other.path_)),
      systemLink_(other.systemLink_) {}

FilePlace& FilePlace::operator=(FilePlace&& other) noexcept {
  if (this != &other) {
    if (dir_ >= 0) close(dir_);
    dir_ = std::exchange(other.dir_, -1);
    name_ = std::move(other.name_);
    path_ = std::move(other.path_);
    systemLink_ = other.systemLink_;
  }
  return *this;
}

int LinkLimit() {
#ifdef SYMLOOP_MAX
  return SYMLOOP_MAX;
#else
  long limit = sysconf(_SC_SYMLOOP_MAX);
  return limit > 0 ? int(limit) : 40;  // Linux's MAXSYMLINKS
#endif
}

bool FindFilePlace(const std::string& path, FilePlace& place, std::string& reason, LastLink lastLink) {
  place = FilePlace();
  if (path.empty()) return FailWith(reason, ENOENT);
  std::deque<std::string> parts;
  Split(path, parts);
  const bool mustBeDirectory = path.back() == '/';
  const bool absolute = path[0] == '/';
  Walk w;
  if (!w.Enter(OpenDirectory(AT_FDCWD, absolute ? "/" : "."), absolute ? "/" : "")) {
    return FailWith(reason, errno);
  }
  if (parts.empty()) parts.push_back(".");  // "/" itself
  for (int links = 0; !parts.empty();) {
    std::string name = std::move(parts.front());
    parts.pop_front();
    const bool last = parts.empty();
    if (name == "." && !last) continue;
    struct stat st;
    if (fstatat(w.dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // Only the last name may be missing: a file still to be made.
      if (errno != ENOENT || !last || mustBeDirectory) return FailWith(reason, errno);
    } else if (S_ISLNK(st.st_mode) && !(last && lastLink == LastLink::Kept)) {
      if (!MayFollow(w.dir, st)) {
        errno = 0;
        return Fail(reason, Joined(w.at, name) +
                                " is another user's link in a directory that all may write to (sticky): "
                                "it is not followed");
      }
      if (++links > LinkLimit()) return FailWith(reason, ELOOP);
      char text[PATH_MAX];
      ssize_t n = readlinkat(w.dir, name.c_str(), text, sizeof text - 1);
      if (n <= 0) return FailWith(reason, n < 0 ? errno : ENOENT);
      std::string target(text, size_t(n));
      if (!OnlyTheSystemFollows(w.dir, target)) {
        if (target[0] == '/' && !w.Enter(OpenDirectory(AT_FDCWD, "/"), "/")) return FailWith(reason, errno);
        Split(target, parts);
        if (parts.empty()) parts.push_back(".");
        continue;
      }
      if (!last) return FailWith(reason, ENOTDIR);
      place.systemLink_ = true;
    } else if (!last) {
      if (!S_ISDIR(st.st_mode)) return FailWith(reason, ENOTDIR);
      if (!w.Enter(OpenDirectory(w.dir, name.c_str()), Inside(w.at, name))) return FailWith(reason, errno);
      continue;
    } else if (mustBeDirectory && !S_ISDIR(st.st_mode)) {
      return FailWith(reason, ENOTDIR);
    }
    place.path_ = Joined(w.at, name);
    place.dir_ = std::exchange(w.dir, -1);
    place.name_ = std::move(name);
    return true;
  }
  return FailWith(reason, ENOENT);
}

int OpenFoundDirectory(const std::string& path, std::string& reason) {
  FilePlace place;
  if (!FindFilePlace(path, place, reason)) return -1;
  int fd = openat(place.dir(), place.name().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) FailWith(reason, errno);
  return fd;
}

int OpenForAppending(const std::string& path, std::string& reason) {
  FilePlace place;
  if (!FindFilePlace(path, place, reason)) return -1;
  int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | (place.systemLink() ? 0 : O_NOFOLLOW);
  int fd = openat(place.dir(), place.name().c_str(), flags, 0666);
  if (fd < 0) FailWith(reason, errno);
  return fd;
}

int MakeDirectories(const std::string& path, std::string& reason) {
  // Each directory from the first: a walk to its place, where it is made
  // when it is missing.
  for (size_t end = path.find_first_not_of('/'); end != std::string::npos && end < path.size();) {
    end = path.find('/', end);
    std::string prefix = path.substr(0, end);
    FilePlace place;
    if (!FindFilePlace(prefix, place, reason)) return -1;
    struct stat st;
    if (fstatat(place.dir(), place.name().c_str(), &st, 0) != 0 &&
        mkdirat(place.dir(), place.name().c_str(), 0777) != 0 && errno != EEXIST) {
      FailWith(reason, errno);
      return -1;
    }
    if (end != std::string::npos) end = path.find_first_not_of('/', end);
  }
  return OpenFoundDirectory(path, reason);
}

}  // namespace pav
