// DOS file and program services over POSIX files.  Names are resolved one
// component at a time, case-insensitively, so that names written for DOS
// find the files whatever case they were stored in.
#include "machine/dos.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pav {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The names in a directory, in byte order.
std::vector<std::string> ListDirectory(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

// The component as stored in dir: exact case first, else the first in byte
// order that matches without regard to case; as given when none does.
std::string MatchComponent(const std::string& dir, const std::string& name) {
  if (name == "." || name == ".." || Exists(Join(dir, name))) return name;
  for (const std::string& entry : ListDirectory(dir)) {
    if (EqualNoCase(entry, name)) return entry;
  }
  return name;
}

// The POSIX form of a DOS name before resolution: '\' as '/', "X:" as root.
std::string PosixForm(const std::string& name) {
  std::string s = name;
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    s = "/" + s.substr(2);
  }
  return s;
}

std::string ResolveParts(const std::string& posix, size_t count) {
  std::vector<std::string> parts = SplitPath(posix);
  bool absolute = !posix.empty() && posix[0] == '/';
  std::string path = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size() && i < count; ++i) {
    path = Join(path, MatchComponent(path, parts[i]));
  }
  return path;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool GlobMatch(const char* p, const char* n) {
  for (; *p; ++p, ++n) {
    if (*p == '*') {
      for (const char* rest = n;; ++rest) {
        if (GlobMatch(p + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (!*n) return false;
    if (*p != '?' && std::toupper(static_cast<unsigned char>(*p)) !=
                         std::toupper(static_cast<unsigned char>(*n))) {
      return false;
    }
  }
  return *n == 0;
}

bool FillRecord(const std::string& path, const std::string& name, uint8_t mask,
                DosFindRecord& out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  // Pipes, sockets and devices are not files of a disk; opening one could
  // block the program for ever.
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
  uint8_t attr = kAttrArchive;
  if (S_ISDIR(st.st_mode)) attr = kAttrDirectory;
  if (access(path.c_str(), W_OK) != 0) attr |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.') attr |= kAttrHidden;
  if ((attr & kAttrDirectory) && !(mask & kAttrDirectory)) return false;
  if ((attr & kAttrHidden) && !(mask & kAttrHidden)) return false;
  out.name = name;
  out.path = path;
  out.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : uint32_t(st.st_size);
  out.attr = attr;
  return true;
}

int FreeHandle(const Dos& dos) {
  for (int h = 5; h < kDosHandles; ++h) {  // 0-4 belong to DOS's own devices
    if (!dos.handles[h]) return h;
  }
  return -1;
}

bool ValidHandle(const Dos& dos, int h) {
  return h >= 0 && h < kDosHandles && dos.handles[h];
}

int OpenWith(Dos& dos, const std::string& name, const char* mode, bool mustExist) {
  if (name.empty()) return -1;
  int h = FreeHandle(dos);
  if (h < 0) return -1;
  std::string path = ResolveDosName(name);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || (mustExist && !S_ISREG(st.st_mode))) return -1;
  } else if (mustExist) {
    return -1;
  }
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (!f) return -1;
  dos.handles[h] = f;
  return h;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindIn(const std::string& dir, const std::string& name) {
  if (dir.empty()) return "";
  std::string exact = Join(dir, name);
  if (IsExecutableFile(exact)) return exact;
  for (const std::string& entry : ListDirectory(dir)) {
    if (EqualNoCase(entry, name) && IsExecutableFile(Join(dir, entry))) return Join(dir, entry);
  }
  return "";
}

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

}  // namespace

std::string ResolveDosName(const std::string& name) {
  return ResolveParts(PosixForm(name), SIZE_MAX);
}

bool DosWildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  if (GlobMatch(pattern.c_str(), name.c_str())) return true;
  // "NAME.*" also matches a name without an extension, as on DOS.
  return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
         name.find('.') == std::string::npos && GlobMatch(pattern.c_str(), (name + ".").c_str());
}

bool DosFindFirst(Dos& dos, const std::string& name, uint8_t attrMask, DosFindRecord& out) {
  dos.found.clear();
  dos.nextFound = 0;
  std::string posix = PosixForm(name);
  std::vector<std::string> parts = SplitPath(posix);
  if (parts.empty()) return false;
  std::string pattern = parts.back();
  std::string dir = ResolveParts(posix, parts.size() - 1);
  if (dir.empty() && !posix.empty() && posix[0] == '/') dir = "/";
  DosFindRecord rec;
  if (!HasWildcard(pattern)) {
    std::string stored = MatchComponent(dir, pattern);
    if (FillRecord(Join(dir, stored), stored, attrMask, rec)) dos.found.push_back(rec);
  } else {
    for (const std::string& entry : ListDirectory(dir)) {
      if (DosWildcardMatch(pattern, entry) && FillRecord(Join(dir, entry), entry, attrMask, rec)) {
        dos.found.push_back(rec);
      }
    }
  }
  return DosFindNext(dos, out);
}

bool DosFindNext(Dos& dos, DosFindRecord& out) {
  if (dos.nextFound >= dos.found.size()) return false;
  out = dos.found[dos.nextFound++];
  return true;
}

int DosOpen(Dos& dos, const std::string& name, DosOpenMode mode) {
  const char* how = mode == DosOpenMode::Read ? "rb" : "r+b";
  return OpenWith(dos, name, how, true);
}

int DosCreate(Dos& dos, const std::string& name) { return OpenWith(dos, name, "wb", false); }

long DosRead(Dos& dos, int handle, void* buffer, long count) {
  if (!ValidHandle(dos, handle) || count < 0) return -1;
  size_t n = std::fread(buffer, 1, size_t(count), dos.handles[handle]);
  if (n == 0 && std::ferror(dos.handles[handle])) return -1;
  return long(n);
}

long DosWrite(Dos& dos, int handle, const void* buffer, long count) {
  if (!ValidHandle(dos, handle) || count < 0) return -1;
  size_t n = std::fwrite(buffer, 1, size_t(count), dos.handles[handle]);
  return n == size_t(count) ? long(n) : -1;
}

long DosSeek(Dos& dos, int handle, long offset, int whence) {
  if (!ValidHandle(dos, handle) || whence < 0 || whence > 2) return -1;
  int w = whence == 0 ? SEEK_SET : (whence == 1 ? SEEK_CUR : SEEK_END);
  if (std::fseek(dos.handles[handle], offset, w) != 0) return -1;
  return std::ftell(dos.handles[handle]);
}

bool DosClose(Dos& dos, int handle) {
  if (!ValidHandle(dos, handle)) return false;
  bool ok = std::fclose(dos.handles[handle]) == 0;
  dos.handles[handle] = nullptr;
  return ok;
}

void DosCloseAll(Dos& dos) {
  for (int h = 0; h < kDosHandles; ++h) {
    if (dos.handles[h]) DosClose(dos, h);
  }
}

uint8_t DosCurrentDrive(const Dos&) { return 'C'; }

std::string DosWorkDir() {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return "./";
  std::string s = buf;
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string DosCurrentDirectory(const Dos&, const std::string&) {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return "";
  std::string s = buf;
  std::replace(s.begin(), s.end(), '/', '\\');
  if (s.size() > 1 && s.back() == '\\') s.pop_back();
  return s.empty() ? "\\" : s;
}

std::string FindProgram(const Dos& dos, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
    return "";
  }
  std::string base = name;
  if (base.size() > 4) {
    std::string ext = base.substr(base.size() - 4);
    if (EqualNoCase(ext, ".EXE") || EqualNoCase(ext, ".COM")) base.resize(base.size() - 4);
  }
  if (base.empty()) return "";
  std::string found = FindIn(dos.selfDir, base);
  if (!found.empty()) return found;
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    found = FindIn(p.substr(start, end - start), base);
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
  return line.substr(0, begin) + ShellQuote(program) + line.substr(end);
}

std::string CommandInterpreter() {
  const char* comspec = std::getenv("COMSPEC");
  return comspec && *comspec ? comspec : "/bin/sh";
}

}  // namespace pav
