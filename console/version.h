// SPDX-License-Identifier: MIT
// The system's version, which every program shows on its screens: the
// major and minor numbers of the build's project() (CMakeLists.txt), handed
// in as PAV_VERSION; and the package's whole version, PAV_PACKAGE_VERSION,
// which --version prints.  A new version is one line there.
#pragma once

#include <string>

#if !defined(PAV_VERSION) || !defined(PAV_PACKAGE_VERSION)
#error "PAV_VERSION and PAV_PACKAGE_VERSION are defined by the build (CMakeLists.txt)"
#endif

namespace pav {

inline constexpr const char kVersion[] = PAV_VERSION;

inline constexpr const char kPackageVersion[] = PAV_PACKAGE_VERSION;

// A program's name and the version, as its screens show them: "Pavodesk 4.0".
inline std::string VersionLine(const std::string& program) { return program + " " + kVersion; }

// What --version prints: the command's name and the package's version,
// "pavply 4.0.0".
inline std::string ProgramVersion(const std::string& command) { return command + " " + kPackageVersion; }

}  // namespace pav
