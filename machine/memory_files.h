// SPDX-License-Identifier: MIT
// Files held in memory: a tree of directories and files that the DOS
// services work on as they would on a disk.  Tests set up a show in one
// and read back what the program wrote, without touching the disk or the
// process's current directory.
//
// Names are case-sensitive, as on POSIX (the DOS layer does the matching).
// Files opened at the same time share their bytes; a write is seen at once
// by every other handle of the file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "machine/files.h"

namespace pav {

class MemoryFileSystem : public FileSystem {
 public:
  // The work directory, absolute (made when missing).
  explicit MemoryFileSystem(const std::string& workDir = "/");

  // Makes or replaces a file, and the directories above it.
  void Write(const std::string& path, std::string_view bytes);
  void MakeDirectory(const std::string& path);
  // The bytes of a file; nothing when there is no file at the path.
  std::optional<std::string> Read(const std::string& path) const;
  bool Exists(const std::string& path) const;
  void Remove(const std::string& path);
  // A read-only file cannot be opened for writing (and finds as read-only);
  // no file can be made in a read-only directory.
  void SetWritable(const std::string& path, bool writable);
  // An unreadable file is found but cannot be opened.
  void SetReadable(const std::string& path, bool readable);
  // Past this many bytes in all files, writes fail as on a full disk.
  void SetCapacity(uint64_t bytes) { capacity_ = bytes; }

  FileFacts Facts(const std::string& path) const override;
  std::vector<std::string> Names(const std::string& dir) const override;
  std::unique_ptr<OpenFile> Open(const std::string& path, FileAccess access) override;
  std::string WorkDir() const override { return workDir_; }
  // A refused open or a full disk in the host's words.
  std::string LastFailure() const override { return failure_; }

  // What every file holds: shared by the handles open on it.
  struct Node {
    bool directory = false;
    bool writable = true;
    std::shared_ptr<std::string> bytes;
    int64_t modified = 0;  // the change count when the bytes last changed
    bool readable = true;
  };

 private:
  std::string Absolute(const std::string& path) const;
  std::unique_ptr<OpenFile> OpenReplacing(const std::string& at);
  std::unique_ptr<OpenFile> Refuse(const char* reason);
  // Whether `more` bytes fit beside those stored.
  bool Room(uint64_t more);
  uint64_t Used() const;
  void Touch(const std::string& at);

  std::string workDir_;
  std::map<std::string, Node> nodes_;  // absolute paths without a trailing '/'; "/" the root
  uint64_t capacity_ = UINT64_MAX;
  int64_t changes_ = 0;  // every change of a file's bytes counts one
  std::string failure_;
};

}  // namespace pav
