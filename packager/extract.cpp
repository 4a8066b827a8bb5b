// SPDX-License-Identifier: MIT
// Extracting a package.  Every path is walked one component at a time from
// the target directory with openat, never following a link, so no member
// can write outside it even where the directory holds links of its own;
// files are created exclusively, so nothing that exists is overwritten.
// The directory given is found by the rule for protected links
// (host/posix/file_place.h).
// Names are matched as the file rules match them: a directory of the same
// name in other letters is used, a file of the same name in other letters
// counts as existing.  All members are checked before the first is written.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/posix/file_place.h"
#include "machine/dos.h"
#include "packager/packager.h"

namespace pav {

namespace {

// The entry of the directory that the name means: the same spelling, else
// the first in other letters; "" when there is none.
std::string FindEntry(int dir, const std::string& name) {
  struct stat st;
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  int copy = dup(dir);
  DIR* d = copy >= 0 ? fdopendir(copy) : nullptr;
  if (!d) {
    if (copy >= 0) close(copy);
    return "";
  }
  rewinddir(d);  // the copy shares its position with every other copy
  std::string found;
  while (dirent* e = readdir(d)) {
    if (DosNamesEqual(e->d_name, name) && (found.empty() || found > e->d_name)) found = e->d_name;
  }
  closedir(d);
  return found;
}

std::vector<std::string> SplitMember(const std::string& member) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = member.find('/', start)) != std::string::npos; start = slash + 1) {
    parts.push_back(member.substr(start, slash - start));
  }
  parts.push_back(member.substr(start));
  return parts;
}

// What the extraction made, undone in reverse on failure.
struct Made {
  std::string path;  // relative to the target directory
  bool directory;
};

struct Extraction {
  int root = -1;
  std::vector<Made> made;
  std::string error;
};

bool Fail(Extraction& x, std::string reason) {
  x.error = std::move(reason);
  return false;
}

// Opens (or, when create, makes) the directories of a member's path; the
// descriptor of the last, or -1.  `relative` collects the spelling used.
int OpenDirectories(Extraction& x, const std::vector<std::string>& parts, bool create,
                    std::string& relative) {
  int dir = dup(x.root);
  relative.clear();
  for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
    std::string entry = FindEntry(dir, parts[i]);
    if (entry.empty()) {
      if (!create) {
        close(dir);
        return -2;  // a directory still to be made: nothing in it can exist
      }
      entry = parts[i];
      if (mkdirat(dir, entry.c_str(), 0777) != 0) {
        close(dir);
        return -1;
      }
      x.made.push_back({relative + entry, true});
    }
    relative += entry + "/";
    int next = openat(dir, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(dir);
    dir = next;
  }
  return dir;
}

// Fails when the member's file exists, or its path holds something other
// than directories.
bool CheckFree(Extraction& x, const std::string& member) {
  std::vector<std::string> parts = SplitMember(member);
  std::string relative;
  int dir = OpenDirectories(x, parts, false, relative);
  if (dir == -2) return true;
  if (dir < 0) return Fail(x, member + ": a part of its path exists and is not a directory");
  std::string entry = FindEntry(dir, parts.back());
  close(dir);
  if (!entry.empty()) return Fail(x, relative + entry + " exists; nothing was extracted");
  return true;
}

bool WriteMember(Extraction& x, const PackageMember& member) {
  std::vector<std::string> parts = SplitMember(member.name);
  std::string relative;
  int dir = OpenDirectories(x, parts, true, relative);
  if (dir < 0) return Fail(x, member.name + ": cannot make its directory (" + std::strerror(errno) + ")");
  int fd = openat(dir, parts.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  int saved = errno;
  close(dir);
  if (fd < 0) return Fail(x, member.name + ": " + std::strerror(saved));
  x.made.push_back({relative + parts.back(), false});
  const std::vector<uint8_t>& bytes = member.bytes;
  bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  ok = close(fd) == 0 && ok;
  return ok || Fail(x, member.name + ": cannot write it");
}

void Undo(Extraction& x) {
  for (auto it = x.made.rbegin(); it != x.made.rend(); ++it) {
    unlinkat(x.root, it->path.c_str(), it->directory ? AT_REMOVEDIR : 0);
  }
}

}  // namespace

bool ExtractPackage(const Package& package, const std::string& dir, std::vector<std::string>& written,
                    std::string& error) {
  written.clear();
  const bool madeDir = mkdir(dir.c_str(), 0777) == 0;
  if (!madeDir && errno != EEXIST) {
    error = "cannot make " + dir + ": " + std::strerror(errno);
    return false;
  }
  Extraction x;
  // The directory itself is reached as every output is: not through a
  // link another user planted in /tmp.
  std::string why;
  x.root = OpenFoundDirectory(dir, why);
  if (x.root < 0) {
    error = "cannot extract into " + dir + ": " + why;
    if (madeDir) rmdir(dir.c_str());
    return false;
  }
  bool ok = true;
  for (size_t i = 0; ok && i < package.members.size(); ++i) ok = CheckFree(x, package.members[i].name);
  for (size_t i = 0; ok && i < package.members.size(); ++i) ok = WriteMember(x, package.members[i]);
  if (!ok) Undo(x);
  for (const Made& m : x.made) {
    if (ok && !m.directory) written.push_back(m.path);
  }
  close(x.root);
  // A failed extraction leaves no trace, not even the directory it made
  // (empty now, unless someone else put something in it meanwhile).
  if (!ok && madeDir) rmdir(dir.c_str());
  error = x.error;
  return ok;
}

}  // namespace pav
