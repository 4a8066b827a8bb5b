// SPDX-License-Identifier: MIT
// Program lookup over the host's directories and PATH, and where the running program is.
#include "frontends/programs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/posix/posix_files.h"
#include "machine/shell_quote.h"

namespace pav {

namespace {

// Precondition: dir is not empty, since back() on an empty string is undefined; FindIn returns
// before it gets here with one.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool IsExecutableFile(const FileSystem& host, const std::string& path) {
  return host.Facts(path).executable;
}

// Tries the name as spelt first, which needs no directory listing, then any entry equal to it by
// DOS rules. An empty dir, such as an empty PATH entry, finds nothing and does not mean the
// current directory.
std::string FindIn(const FileSystem& host, const std::string& dir, const std::string& name) {
  if (dir.empty()) return "";
  std::string exact = Join(dir, name);
  if (IsExecutableFile(host, exact)) return exact;
  std::vector<std::string> names = host.Names(dir);
  // Sorted so that, of several matching entries, the choice does not depend on the order the host
  // lists them in.
  std::sort(names.begin(), names.end());
  for (const std::string& entry : names) {
    if (DosNamesEqual(entry, name) && IsExecutableFile(host, Join(dir, entry))) return Join(dir, entry);
  }
  return "";
}

}  // namespace

std::string FindProgram(const Dos& dos, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    return "";
  }
  std::string base = name;
  // Longer than four, so that a name that is only ".EXE" is not cut to nothing; "TOOL.EXE" becomes
  // "TOOL".
  if (base.size() > 4) {
    std::string ext = base.substr(base.size() - 4);
    if (DosNamesEqual(ext, ".EXE") || DosNamesEqual(ext, ".COM")) base.resize(base.size() - 4);
  }
  if (base.empty()) return "";
  PosixFileSystem host;
  std::string found = FindIn(host, dos.selfDir, base);
  if (!found.empty()) return found;
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  size_t start = 0;
  // For "/a:/b" start goes 0, 3, 6 and the loop ends, as 6 is past the size 5; an unset PATH gives
  // one round with an empty directory.
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    found = FindIn(host, p.substr(start, end - start), base);
    if (!found.empty()) return found;
    start = end + 1;
  }
  return "";
}

std::string PrepareCommandLine(const Dos& dos, const std::string& line) {
  size_t begin = line.find_first_not_of(' ');
  if (begin == std::string::npos) return line;
  size_t end = line.find(' ', begin);
  if (end == std::string::npos) end = line.size();
  std::string program = FindProgram(dos, line.substr(begin, end - begin));
  if (program.empty()) return line;
  // Only the path is quoted, so the arguments still reach the interpreter as written. In " PAVTUN1
  // /X" begin is 1 and end is 8, which keeps both spaces.
  return line.substr(0, begin) + ShellQuote(program) + line.substr(end);
}

std::string CommandInterpreter() {
  const char* comspec = std::getenv("COMSPEC");
  return comspec && *comspec ? comspec : "/bin/sh";
}

std::string SelfDirectory(const std::string& argv0) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink adds no terminating zero, so its count sets the length; -1 on failure selects argv0.
  std::string path = n > 0 ? std::string(buf, size_t(n)) : argv0;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace pav
