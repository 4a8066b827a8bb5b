// SPDX-License-Identifier: MIT
#include "machine/new_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace pav {

namespace {

// Works out which file a replacement should stand for and makes temporary files with mkstemp, so
// that no existing file is taken over. DirectoryOf keeps the trailing slash, so a name can be
// appended even when the directory is empty.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

mode_t NewFileMode(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0644.
  mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string LinkTarget(std::string path) {
  // The limit ends a loop of links.
  for (int depth = 0; depth < 16; ++depth) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) break;
    std::string link(buf, size_t(n));
    // A relative link counts from the directory that holds it.
    path = link[0] == '/' ? link : DirectoryOf(path) + link;
  }
  return path;
}

int MakeFileBeside(const std::string& target, std::string& temp) {
  std::string dir = DirectoryOf(target);
  temp = dir + "." + target.substr(dir.size()) + ".new-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return -1;
  // mkstemp makes the file private: it gets the permissions of the file
  // it will stand for.
  if (fchmod(fd, NewFileMode(target)) != 0) {
    // close and unlink may overwrite errno, which the caller reads.
    int error = errno;
    close(fd);
    unlink(temp.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

std::string NewTemporaryFile(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  int fd = mkstemp(path.data());
  if (fd < 0) return "";
  close(fd);
  return path;
}

}  // namespace pav
