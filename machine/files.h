// SPDX-License-Identifier: MIT
// The files the DOS services work on.
//
// The DOS calls (machine/dos.h) hold the DOS rules only: '\' and drive
// prefixes, case-insensitive name components, wildcards, attributes and
// handles.  What is stored, and where, lies behind this interface, of which
// there are several: the process's own directories (PosixFileSystem in
// host/posix/posix_files.h), files held in memory (MemoryFileSystem in
// machine/memory_files.h, what tests use), and the members of an archive.
//
// Paths given to a file system are '/'-separated, each component spelled
// as stored (the DOS layer has matched it already); an absolute path starts
// with '/', a relative one is relative to WorkDir, and "" is WorkDir itself.
// "." and ".." components mean what they mean on POSIX.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pav {

// The longest path the host takes, its terminating NUL not counted; the
// PC's 64 characters would keep a show in a deep directory from playing.
#ifdef PATH_MAX
inline constexpr size_t kLongestPath = PATH_MAX - 1;
#else
inline constexpr size_t kLongestPath = 4095;
#endif

// Other: a pipe, a device or a socket.  No file of a disk: the DOS layer
// neither finds nor opens one (an open of a pipe could block for ever).
enum class FileKind { Missing, File, Directory, Other };

// Which file of the host a file is: two names with the same identity are
// one file.  Zero where the store has no host files (memory, a package).
struct FileIdentity {
  uint64_t device = 0, inode = 0;
  bool known() const { return inode != 0; }
  bool operator==(const FileIdentity&) const = default;
};

struct FileFacts {
  FileKind kind = FileKind::Missing;
  uint64_t size = 0;
  bool writable = false;    // not: the DOS read-only attribute
  bool readable = true;     // may be opened for reading
  bool executable = false;  // the host would run it as a program
  // Changes whenever the file's bytes change: the modification time in
  // nanoseconds on a disk, a count of changes in memory; 0 when unknown.
  int64_t modified = 0;
  // Changes with the bytes and with anything else about the file too (its
  // permissions, its links): the status change time on a disk; 0 when
  // unknown.
  int64_t statusChanged = 0;
  FileIdentity identity;
};

// Read and ReadWrite open an existing file at its start; Create makes a new
// empty file or empties an existing one.  Replace writes a new version of a
// file: the bytes go to a new file beside it (beside the target, through a
// symbolic link), which takes the old one's place, with its permissions,
// only when Close succeeds; until then, and for ever when the writing or
// the Close fails, the old file is as it was.  A file that may not be
// written is not replaced.
enum class FileAccess { Read, ReadWrite, Create, Replace };

class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Bytes read (0 at the end), -1 on an error.
  virtual long Read(void* buffer, long count) = 0;
  // count, or -1 when not all of it could be written.
  virtual long Write(const void* buffer, long count) = 0;
  // whence 0 from the start, 1 from the position, 2 from the end; the new
  // position, or -1.
  virtual long Seek(long offset, int whence) = 0;
  // False when what was written could not all be kept.  Called once; a
  // file destroyed without it is closed all the same.
  virtual bool Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // What is at the path; kind Missing when nothing is.
  virtual FileFacts Facts(const std::string& path) const = 0;
  // The same, but only kind, size, modified and identity need be right:
  // enough to tell whether a file is the one seen before, unchanged, where
  // the host tells those faster than the rest.
  virtual FileFacts Stamp(const std::string& path) const { return Facts(path); }
  // The names in a directory, "." and ".." left out, in any order; none
  // when the path is no directory.
  virtual std::vector<std::string> Names(const std::string& dir) const = 0;
  // Null when the file cannot be opened so: missing for Read or ReadWrite,
  // a directory, read-only, or a file system that takes no writes.
  virtual std::unique_ptr<OpenFile> Open(const std::string& path, FileAccess access) = 0;
  // The current directory: an absolute path ending in '/'.
  virtual std::string WorkDir() const = 0;
  // The host's directory that relative names outside the DOS services mean
  // (where a child program starts, where snap: and --dump files go); ""
  // for the process's own current directory.
  virtual std::string HostDirectory() const { return ""; }
  // Why the last Open that failed, or the last Close of a file written
  // that failed, did, in the host's words ("Read-only file system"); ""
  // when the file system does not say.  Each Open begins afresh.
  virtual std::string LastFailure() const { return ""; }
};

// A host path for a name given relative to the file system's host
// directory (absolute names stay as they are).
std::string HostPath(const FileSystem* files, const std::string& name);

}  // namespace pav
