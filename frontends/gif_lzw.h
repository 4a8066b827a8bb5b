// SPDX-License-Identifier: MIT
// The LZW compression of GIF images, as GIF decoders read it: codes least
// significant bit first, a clear code first, the code size growing with
// the dictionary, a full dictionary (4096 codes) used on as it stands
// until it stops finding long strings, then a clear code, and the end
// code.
//
// The dictionary is a plain table (a code's row holds the code of each
// index that may follow it), so that a step is one load.  Each step needs
// the code the step before found, so the time goes in waiting for memory;
// several images encoded side by side wait together.  Runs of one index
// (a background, the transparent rest of a frame) are taken a known
// repetition at a time: the strings of one index are listed by length.
// An image may have two candidate forms (a frame's dots as they are, or
// with the unchanged ones transparent): both are encoded side by side and
// the smaller kept, and one that falls far behind the other is given up
// half-way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pav {

// One encoding's work space: its dictionary (code x index -> code, 0 for
// none), the entries it filled, and the codes it wrote.
struct LzwSpace {
  std::vector<uint16_t> next;
  std::vector<uint32_t> made;
  std::vector<uint16_t> runs;
  std::vector<uint8_t> out;
  size_t count = 0;  // bytes of out written
};

// An image to encode: one or two candidates of the same number of
// indexes, each with its code size (2 to 4: every index below
// 2^codeSize) and its work space.
struct LzwJob {
  struct Candidate {
    std::span<const uint8_t> indexes;
    int codeSize = 2;
    LzwSpace* space = nullptr;
  };
  Candidate candidates[2];
  int count = 1;
  int kept = 0;  // after encoding: the candidate whose space holds its codes
};

// Encodes the jobs (at most four) side by side.  A tie keeps the
// candidate with the smaller code size, then the first.
void EncodeLzw(std::span<LzwJob> jobs);

}  // namespace pav
