// SPDX-License-Identifier: MIT
// Screen files written for tests straight to the host's disk, where a test
// sets up a show or looks at what a program saw; the programs themselves
// write through their file systems and OutputFile.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "formats/screen_file.h"
#include "machine/machine.h"

namespace pav {

// Writes a screen file to a POSIX path; false on failure.
inline bool WriteScreenFile(const std::string& path, std::span<const uint16_t> cells, uint16_t segment) {
  std::vector<uint8_t> bytes = EncodeScreenFile(cells, segment);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Writes the displayed page as a screen file.
inline bool DumpScreen(const Machine& m, const std::string& path) {
  return WriteScreenFile(path, DisplayedCells(m), TextSegment(m));
}

}  // namespace pav
