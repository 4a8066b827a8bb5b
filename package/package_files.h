// SPDX-License-Identifier: MIT
// A package's show as the files of the DOS services: its members in a
// directory of their own, which is the work directory, read-only.  The DOS
// services match names against it as against any directory (each component
// without regard to case), so the show opens its files from the package as
// it opened them from its directory; a name that reaches outside the show's
// directory (absolute, a drive, ".." above it) finds nothing, as the
// package holds nothing outside it.
#pragma once

#include <memory>
#include <string>

#include "machine/files.h"
#include "package/package.h"

namespace pav {

// The directory the members are in.
inline constexpr const char* kPackageWorkDir = "/SHOW/";

std::unique_ptr<FileSystem> PackageFiles(const Package& package);

// What the file a player is given turned out to be.
enum class ShowFileKind { Script, Package, Refused };

// Looks at the file the name gives (by the DOS rules, on `files`): one
// that starts with the ZIP signature, or whose name ends in .SCX, is a
// package, read whole and checked (Refused with the reason in error when
// it is damaged or hostile).  Anything else, a missing file too, is left
// to the player as a script.
ShowFileKind OpenShowFile(FileSystem& files, const std::string& name, Package& package, std::string& error);

}  // namespace pav
