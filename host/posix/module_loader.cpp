// SPDX-License-Identifier: MIT
// Finding, loading and checking a module (dlopen).
#include "host/posix/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>

namespace pav {

namespace {

// The directory of the running program, from the kernel (not argv[0],
// which the caller chooses).
std::string ProgramDirectory() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || size_t(n) >= sizeof path) return "";
  std::string dir(path, size_t(n));
  size_t slash = dir.rfind('/');
  return slash == std::string::npos || slash == 0 ? dir.substr(0, slash + 1) : dir.substr(0, slash);
}

std::string Joined(const std::vector<std::string>& dirs) {
  std::string text;
  for (size_t i = 0; i < dirs.size(); ++i) text += (i > 0 ? ", " : "") + dirs[i];
  return text.empty() ? "nowhere" : text;
}

}  // namespace

std::vector<std::string> ModuleDirectories() {
  std::string own = ProgramDirectory();
  if (own.empty()) return {};
  return {own, own + "/" + PAV_MODULE_DIR_FROM_PROGRAM};
}

const ModuleHeader* LoadModule(std::string_view file, const char* entry, std::string& error) {
  std::vector<std::string> dirs = ModuleDirectories();
  for (const std::string& dir : dirs) {
    std::string path = dir + "/" + std::string(file);
    if (access(path.c_str(), F_OK) != 0) continue;
    // Bound at once: a library it needs that is missing is said here, not
    // at the first call into it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = why ? why : path + ": cannot be loaded";
      return nullptr;
    }
    using Entry = const ModuleHeader* (*)();
    auto give = reinterpret_cast<Entry>(dlsym(handle, entry));
    const ModuleHeader* header = give ? give() : nullptr;
    if (!header) {
      error = path + ": not a module of this build (it has no " + entry + ")";
      return nullptr;
    }
    if (std::strcmp(header->build, kModuleBuild) != 0) {
      error = path + ": made for another build (" + header->build + ", not " + kModuleBuild + ")";
      return nullptr;
    }
    return header;
  }
  error = std::string(file) + " is not installed (looked in " + Joined(dirs) + ")";
  return nullptr;
}

}  // namespace pav
