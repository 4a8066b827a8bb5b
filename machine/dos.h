// SPDX-License-Identifier: MIT
// DOS file services over a file system (machine/files.h).
//
// Names may use '\' or '/'; a drive prefix "X:" stands for the root.  Each
// component is matched case-insensitively (an exact-case match wins, else
// the first in byte order), so shows written for DOS in capitals play
// unchanged.  '*' and '?' match in the last component; "*.*" matches every
// name.  New files get the name as given.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "machine/files.h"

namespace pav {

inline constexpr int kDosHandles = 20;
inline constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02,
                         kAttrSystem = 0x04, kAttrVolume = 0x08,
                         kAttrDirectory = 0x10, kAttrArchive = 0x20;

// One answer of find first / find next.
struct DosFindRecord {
  std::string name;  // the file's own name (last component)
  std::string path;  // the file system's path it was found at
  uint32_t size = 0;
  uint8_t attr = 0;
};

struct Dos {
  // The files the services work on; null: no disk, nothing is found.
  FileSystem* files = nullptr;
  // Open files by handle.  Shared, so that the machine stays a plain record
  // that can be copied (a copy sees its handles closed once one copy
  // closes them).
  std::array<std::shared_ptr<OpenFile>, kDosHandles> handles{};
  std::vector<DosFindRecord> found;  // the matches of the last find first
  size_t nextFound = 0;
  uint16_t version = 622;   // major x 100 + minor
  std::string selfDir;      // where the running program lives, with '/'
  // Where a relative name that matches nothing from the current directory
  // is looked for next, for finding and opening (not for making files):
  // the running show's own directory, so that a show plays from anywhere.
  std::string appendDir;
  // Every file the services opened (read, written or made), by its path in
  // the file system, once: the run's own files, which none of the records
  // it writes may replace.
  std::set<std::string> opened;
};

// Turns a DOS-style name into a path of the file system, resolving each
// existing component case-insensitively.  A component that does not exist
// keeps the spelling given (so a new file gets the name as given).
std::string ResolveDosName(const FileSystem& files, const std::string& name);

// A name a file query may match: not empty, no NUL inside, and no longer
// than the host's longest path.
bool UsableDosName(std::string_view name);

// Two name components are the same DOS name (letters compared without
// regard to case).
bool DosNamesEqual(const std::string& a, const std::string& b);

// Wildcard match of one name component, DOS style, case-insensitive.
bool DosWildcardMatch(const std::string& pattern, const std::string& name);

// What the file system says of the file a name stands for (kind Missing
// when nothing is there), the name resolved as an open resolves it.
FileFacts DosFileFacts(const Dos& dos, const std::string& name);
// The file system's stamp (FileSystem::Stamp) of what the name stands for
// when every part of it is spelled as stored: no directory is listed, and
// a name spelled otherwise is Missing here.  Where that finds the very
// file an open found before, an open now would find it too.
FileFacts DosFileStamp(const Dos& dos, const std::string& name);

// Find first: every match of the name (wildcards in its last component)
// whose attributes fit the mask (directories only with kAttrDirectory in
// the mask, volume labels never).  False when nothing matches.
bool DosFindFirst(Dos& dos, const std::string& name, uint8_t attrMask,
                  DosFindRecord& out);
bool DosFindNext(Dos& dos, DosFindRecord& out);

// Handle-based file access; -1 on failure.
enum class DosOpenMode { Read, Write, ReadWrite };
int DosOpen(Dos& dos, const std::string& name, DosOpenMode mode);
int DosCreate(Dos& dos, const std::string& name);
// As DosCreate, but an existing file keeps its bytes until DosClose, which
// puts the new ones in its place whole (false, the old file as it was, when
// they could not all be kept).
int DosReplace(Dos& dos, const std::string& name);
// Bytes read or written, -1 on error.
long DosRead(Dos& dos, int handle, void* buffer, long count);
long DosWrite(Dos& dos, int handle, const void* buffer, long count);
// whence 0 start, 1 current, 2 end; the new position or -1.
long DosSeek(Dos& dos, int handle, long offset, int whence);
bool DosClose(Dos& dos, int handle);
void DosCloseAll(Dos& dos);

// 'C': the one drive of a POSIX system.
uint8_t DosCurrentDrive(const Dos& dos);
// The current directory as a path with a trailing '/'.
std::string DosWorkDir(const Dos& dos);
// "\" followed by the current directory with backslashes (no trailing one).
std::string DosCurrentDirectory(const Dos& dos, const std::string& drive);

}  // namespace pav
