// SPDX-License-Identifier: MIT
// DOS file services over a file system.  Names are resolved one component
// at a time, case-insensitively, so that names written for DOS find the
// files whatever case they were stored in.
#include "machine/dos.h"

#include <algorithm>
#include <cctype>

namespace pav {

namespace {

// Empty parts are dropped, so "a//b/" gives a and b. The leading slash is lost too, which is why
// ResolveParts looks at the path itself to see whether it is absolute.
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
std::vector<std::string> ListDirectory(const FileSystem& files, const std::string& dir) {
  // The file system's own order is not relied on. Sorting makes the choice between names that
  // differ only in case, and the order of find next, the same everywhere.
  std::vector<std::string> names = files.Names(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool Exists(const FileSystem& files, const std::string& path) {
  return files.Facts(path).kind != FileKind::Missing;
}

// The component as stored in dir: exact case first, else the first in byte
// order that matches without regard to case; as given when none does.
std::string MatchComponent(const FileSystem& files, const std::string& dir, const std::string& name) {
  if (name == "." || name == ".." || Exists(files, Join(dir, name))) return name;
  for (const std::string& entry : ListDirectory(files, dir)) {
    if (DosNamesEqual(entry, name)) return entry;
  }
  return name;
}

// The POSIX form of a DOS name before resolution: '\' as '/', "X:" as root.
std::string PosixForm(const std::string& name) {
  std::string s = name;
  std::replace(s.begin(), s.end(), '\\', '/');
  // The drive letter itself is not looked at. "C:\SHOWS" becomes "//SHOWS", whose doubled slash
  // SplitPath swallows, and "C:SHOWS" becomes "/SHOWS", so both start at the root.
  if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    s = "/" + s.substr(2);
  }
  return s;
}

// Works from left to right, because each component is looked up in the directory already resolved
// before it. With count one less than the number of parts, only the directory of a name is
// resolved and a pattern at its end is left alone.
std::string ResolveParts(const FileSystem& files, const std::string& posix, size_t count) {
  std::vector<std::string> parts = SplitPath(posix);
  bool absolute = !posix.empty() && posix[0] == '/';
  std::string path = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size() && i < count; ++i) {
    path = Join(path, MatchComponent(files, path, parts[i]));
  }
  return path;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool SameLetter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// Only the last '*' met is ever retried (a later one covers whatever an
// earlier one would), so a pattern of many stars over a long name is
// matched in time proportional to their product, not exponentially.
bool GlobMatch(const char* p, const char* n) {
  const char* star = nullptr;  // the last '*' of the pattern met
  const char* resume = nullptr;  // where the name goes on when it takes one more character
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p && (*p == '?' || SameLetter(*p, *n))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

bool FillRecord(const FileSystem& files, const std::string& path, const std::string& name,
                uint8_t mask, DosFindRecord& out) {
  FileFacts facts = files.Facts(path);
  // Pipes, sockets and devices are not files of a disk; opening one could
  // block the program for ever.
  if (facts.kind != FileKind::File && facts.kind != FileKind::Directory) return false;
  uint8_t attr = kAttrArchive;
  if (facts.kind == FileKind::Directory) attr = kAttrDirectory;
  if (!facts.writable) attr |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.') attr |= kAttrHidden;
  // The mask only lets directories and hidden names in. A read-only file is reported whatever the
  // mask says.
  if ((attr & kAttrDirectory) && !(mask & kAttrDirectory)) return false;
  if ((attr & kAttrHidden) && !(mask & kAttrHidden)) return false;
  out.name = name;
  out.path = path;
  // The record has 32 bits for the size, so a file of 5 GiB is reported as FFFFFFFFh instead of
  // wrapping to 1 GiB.
  out.size = facts.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(facts.size);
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

// A relative name that matches nothing is looked for once more below the
// append directory; the name as it stands when that finds nothing either.
std::string WithAppendDir(const Dos& dos, const std::string& name) {
  std::string posix = PosixForm(name);
  // Handing the name back unchanged tells the callers that there is no second place to look, so
  // they compare the result with the name they passed in.
  if (dos.appendDir.empty() || posix.empty() || posix[0] == '/') return name;
  return dos.appendDir + (dos.appendDir.back() == '/' || dos.appendDir.back() == '\\' ? "" : "/") + name;
}

int OpenWith(Dos& dos, const std::string& name, FileAccess access) {
  if (name.empty() || !dos.files) return -1;
  int h = FreeHandle(dos);
  if (h < 0) return -1;
  std::string path = ResolveDosName(*dos.files, name);
  FileKind kind = dos.files->Facts(path).kind;
  bool reads = access == FileAccess::Read || access == FileAccess::ReadWrite;
  if (kind == FileKind::Missing && reads && WithAppendDir(dos, name) != name) {
    path = ResolveDosName(*dos.files, WithAppendDir(dos, name));
    kind = dos.files->Facts(path).kind;
  }
  if (kind == FileKind::Directory) return -1;
  if (access == FileAccess::Replace ? kind == FileKind::Other
                                    : access != FileAccess::Create && kind != FileKind::File) {
    return -1;
  }
  std::unique_ptr<OpenFile> f = dos.files->Open(path, access);
  if (!f) return -1;
  dos.handles[h] = std::move(f);
  dos.opened.insert(path);
  return h;
}

}  // namespace

bool UsableDosName(std::string_view name) {
  return !name.empty() && name.size() <= kLongestPath && name.find('\0') == std::string_view::npos;
}

bool DosNamesEqual(const std::string& a, const std::string& b) {
  // The lengths must be compared first, since std::equal takes the second range to be as long as
  // the first.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

std::string ResolveDosName(const FileSystem& files, const std::string& name) {
  return ResolveParts(files, PosixForm(name), SIZE_MAX);
}

FileFacts DosFileFacts(const Dos& dos, const std::string& name) {
  if (name.empty() || !dos.files) return FileFacts{};
  return dos.files->Facts(ResolveDosName(*dos.files, name));
}

FileFacts DosFileStamp(const Dos& dos, const std::string& name) {
  if (name.empty() || !dos.files) return FileFacts{};
  std::string posix = PosixForm(name);
  std::string path = !posix.empty() && posix[0] == '/' ? "/" : "";
  for (const std::string& part : SplitPath(posix)) path = Join(path, part);
  return dos.files->Stamp(path);
}

bool DosWildcardMatch(const std::string& pattern, const std::string& name) {
  // Plain matching would demand a dot, and "*.*" has to find README as well.
  if (pattern == "*.*") return true;
  if (GlobMatch(pattern.c_str(), name.c_str())) return true;
  // "NAME.*" also matches a name without an extension, as on DOS.
  return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
         name.find('.') == std::string::npos && GlobMatch(pattern.c_str(), (name + ".").c_str());
}

namespace {

// The matches of find first for one name, into dos.found.
void FindMatches(Dos& dos, const std::string& name, uint8_t attrMask) {
  const FileSystem& files = *dos.files;
  std::string posix = PosixForm(name);
  std::vector<std::string> parts = SplitPath(posix);
  // An empty name or a bare "\" has no last component to look for, so it finds nothing.
  if (parts.empty()) return;
  std::string pattern = parts.back();
  std::string dir = ResolveParts(files, posix, parts.size() - 1);
  if (dir.empty() && !posix.empty() && posix[0] == '/') dir = "/";
  DosFindRecord rec;
  if (!HasWildcard(pattern)) {
    // Without a wildcard there is at most one match, even where stored names differ only in case:
    // the one MatchComponent picks, which is also the one an open would use.
    std::string stored = MatchComponent(files, dir, pattern);
    if (FillRecord(files, Join(dir, stored), stored, attrMask, rec)) dos.found.push_back(rec);
  } else {
    for (const std::string& entry : ListDirectory(files, dir)) {
      if (DosWildcardMatch(pattern, entry) && FillRecord(files, Join(dir, entry), entry, attrMask, rec)) {
        dos.found.push_back(rec);
      }
    }
  }
}

}  // namespace

bool DosFindFirst(Dos& dos, const std::string& name, uint8_t attrMask, DosFindRecord& out) {
  // The old matches go first, even if this search fails, so a find next after a failure cannot
  // return results of an earlier search. A Dos holds one search at a time.
  dos.found.clear();
  dos.nextFound = 0;
  if (!dos.files) return false;
  FindMatches(dos, name, attrMask);
  if (dos.found.empty() && WithAppendDir(dos, name) != name) FindMatches(dos, WithAppendDir(dos, name), attrMask);
  // All matches were collected above, so files made or removed between the calls do not disturb
  // the walk through them.
  return DosFindNext(dos, out);
}

bool DosFindNext(Dos& dos, DosFindRecord& out) {
  if (dos.nextFound >= dos.found.size()) return false;
  out = dos.found[dos.nextFound++];
  return true;
}

int DosOpen(Dos& dos, const std::string& name, DosOpenMode mode) {
  // Write mode also opens for reading and writing, so the file must exist already, and the append
  // directory is searched for it.
  return OpenWith(dos, name, mode == DosOpenMode::Read ? FileAccess::Read : FileAccess::ReadWrite);
}

int DosCreate(Dos& dos, const std::string& name) { return OpenWith(dos, name, FileAccess::Create); }

int DosReplace(Dos& dos, const std::string& name) { return OpenWith(dos, name, FileAccess::Replace); }

long DosRead(Dos& dos, int handle, void* buffer, long count) {
  if (!ValidHandle(dos, handle) || count < 0) return -1;
  return dos.handles[handle]->Read(buffer, count);
}

long DosWrite(Dos& dos, int handle, const void* buffer, long count) {
  if (!ValidHandle(dos, handle) || count < 0) return -1;
  return dos.handles[handle]->Write(buffer, count);
}

long DosSeek(Dos& dos, int handle, long offset, int whence) {
  if (!ValidHandle(dos, handle) || whence < 0 || whence > 2) return -1;
  return dos.handles[handle]->Seek(offset, whence);
}

bool DosClose(Dos& dos, int handle) {
  if (!ValidHandle(dos, handle)) return false;
  // The handle is freed even when closing fails. The result still has to be checked, because a
  // replacement reports only here that its new bytes could not be kept.
  bool ok = dos.handles[handle]->Close();
  dos.handles[handle].reset();
  return ok;
}

void DosCloseAll(Dos& dos) {
  for (int h = 0; h < kDosHandles; ++h) {
    // Results are dropped, so a replacement that may fail should be closed by its own DosClose.
    if (dos.handles[h]) DosClose(dos, h);
  }
}

uint8_t DosCurrentDrive(const Dos&) { return 'C'; }

std::string DosWorkDir(const Dos& dos) { return dos.files ? dos.files->WorkDir() : "/"; }

// The drive is ignored, as there is only one. "/home/show/" becomes "\home\show", while the root
// stays a single "\" because the last backslash is removed only from longer paths.
std::string DosCurrentDirectory(const Dos& dos, const std::string&) {
  std::string s = DosWorkDir(dos);
  if (s.empty() || s[0] != '/') return "";
  std::replace(s.begin(), s.end(), '/', '\\');
  if (s.size() > 1 && s.back() == '\\') s.pop_back();
  return s;
}

}  // namespace pav
