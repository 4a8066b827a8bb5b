// SPDX-License-Identifier: MIT
// The process's own directories as the DOS services' files.
#pragma once

#include <memory>
#include <string>

#include "machine/files.h"

namespace pav {

class PosixFileSystem : public FileSystem {
 public:
  // Relative paths are relative to dir; "" means the process's current
  // directory (what the programs use).  A test gives its own directory, so
  // that it never changes the process's.
  explicit PosixFileSystem(std::string dir = "");

  FileFacts Facts(const std::string& path) const override;
  // One stat, without the three access checks.
  FileFacts Stamp(const std::string& path) const override;
  std::vector<std::string> Names(const std::string& dir) const override;
  std::unique_ptr<OpenFile> Open(const std::string& path, FileAccess access) override;
  std::string WorkDir() const override;
  std::string HostDirectory() const override { return dir_; }
  std::string LastFailure() const override { return *failure_; }

 private:
  // The path handed to the system.
  std::string Host(const std::string& path) const;
  std::string dir_;  // "" or ending in '/'
  // Shared with the files it opened, whose Close may fail after the
  // file system itself is gone.
  std::shared_ptr<std::string> failure_ = std::make_shared<std::string>();
};

}  // namespace pav
