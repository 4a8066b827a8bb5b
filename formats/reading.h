// SPDX-License-Identifier: MIT
// How a format's one decoder reads damaged bytes.  The player reads as the
// original did, taking what it can and showing nothing where a file gives
// nothing; the tools, which write files back, refuse what they could not
// write again unchanged.  Both go through the same code, so that what the
// tools accept the player shows the same way.
#pragma once

namespace pav {

enum class Reading {
  Lenient,  // the player: take what the bytes hold, never more
  Strict,   // the tools: all of it or nothing
};

}  // namespace pav
