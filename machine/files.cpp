// SPDX-License-Identifier: MIT
// What every file system shares.
#include "machine/files.h"

namespace pav {

std::string HostPath(const FileSystem* files, const std::string& name) {
  std::string dir = files ? files->HostDirectory() : "";
  if (dir.empty() || name.empty() || name[0] == '/') return name;
  return dir + name;
}

}  // namespace pav
