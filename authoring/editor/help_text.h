// SPDX-License-Identifier: MIT
// The text of the editor's help screen (help.cpp): 34 rows of 57
// characters, the box's edges and both pages, kept as data.
#pragma once

#include <cstdint>
#include <span>

namespace pav {

inline constexpr int kHelpTextRows = 34, kHelpTextWidth = 57;
inline constexpr int kHelpTextBytes = kHelpTextRows * kHelpTextWidth;  // 1938
// Copies the rows into the buffer, as much of them as it holds.
void CopyHelpText(std::span<uint8_t> buffer);

}  // namespace pav
