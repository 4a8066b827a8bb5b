// SPDX-License-Identifier: MIT
#include "frontends/run_inputs.h"

#include <sys/stat.h>

namespace pav {

namespace {

// Finds whether a file is one of the run's inputs by comparing device and inode numbers instead of
// names, so a link or another spelling of the path still matches.
FileIdentity IdentityOf(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return {};
  return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

}  // namespace

std::string InputOfRun(const RunInputs& inputs, const FileIdentity& file) {
  // A path where stat fails also yields the empty identity, so without this a missing output could
  // match a missing input.
  if (!file.known()) return "";
  // Looked at now: a file the run saved meanwhile has a new identity.
  for (const RunInputs::Named& n : inputs.named) {
    if (IdentityOf(n.path) == file) return n.what;
  }
  if (inputs.dos && inputs.dos->files) {
    for (const std::string& path : inputs.dos->opened) {
      if (inputs.dos->files->Facts(path).identity == file)
        return "a file the run has read or written (" + path + ")";
    }
  }
  return "";
}

std::string InputAt(const RunInputs& inputs, const std::string& path) {
  return InputOfRun(inputs, IdentityOf(path));
}

InputCheck CheckAgainst(std::shared_ptr<const RunInputs> inputs) {
  return [inputs](const FileIdentity& file) { return InputOfRun(*inputs, file); };
}

}  // namespace pav
