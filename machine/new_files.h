// SPDX-License-Identifier: MIT
// Files made on the way to another: the new version of a file, written
// beside the one it replaces and renamed over it once it is whole, and
// scratch files that outlive one step (a child's report, a shared screen).
#pragma once

#include <string>

namespace pav {

// The file a path stands for: through symbolic links, the file they name,
// so that a link stays a link when the file is replaced.
std::string LinkTarget(std::string path);

// An empty file beside target, hidden and uniquely named, with target's
// permissions when it exists (else those the process gives new files):
// its descriptor, and its path in temp; -1 with errno when none can be made.
int MakeFileBeside(const std::string& target, std::string& temp);

// A fresh, empty file in the system's temporary directory ($TMPDIR, else
// /tmp) whose name starts with prefix; its path, or "" when none can be made.
std::string NewTemporaryFile(const std::string& prefix);

}  // namespace pav
