// SPDX-License-Identifier: MIT
// The system's version, which every program shows: the major and minor
// numbers of the build's project() (CMakeLists.txt), handed in as
// PAV_VERSION, so that a new version is one line there.
#pragma once

#include <string>

#ifndef PAV_VERSION
#error "PAV_VERSION is defined by the build (CMakeLists.txt)"
#endif

namespace pav {

inline constexpr const char kVersion[] = PAV_VERSION;

// A program's name and the version: "PAVPLY 4.0".
inline std::string VersionLine(const std::string& program) { return program + " " + kVersion; }

}  // namespace pav
