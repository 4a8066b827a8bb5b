// SPDX-License-Identifier: MIT
// Writing the cells of a frame that differ from what the terminal shows,
// in the fewest bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/terminal/emitter.h"

namespace pav {

// How the changes go out: which cells in one piece, and in which way.
struct ChangesPlan {
  struct Run {
    int first = 0, last = 0;   // screen cells, changed, on one row
    bool toRowEnd = false;     // the cells after it, to the row's end, look alike
    bool toScreenEnd = false;  // ... and so do all cells to the screen's end
  };
  enum class Way : uint8_t { Write, Repeat, EraseChars, EraseLine, EraseBelow };
  std::vector<Run> runs;
  std::vector<Way> ways;  // one per run written; fewer when one erased to the end
  // With the move to the cursor's place at the end; counted only where the
  // terminal has more ways than writing (0 where there is nothing to choose).
  size_t bytes = 0;
};

// The cheapest plan for bringing the terminal from what it shows to the
// frame, `cursor` being where the cursor goes afterwards (row -1:
// nowhere), so that the way that leaves it nearest can be taken.
ChangesPlan PlanChanges(const TermShown& shown, const TermFrame& f, const TermGeometry& g, const EncodeConfig& c,
                        TermPlace cursor);

// Writes them as planned: afterwards the terminal shows every cell of the
// frame.
void WriteChanges(Emitter& e, const TermFrame& f, const TermGeometry& g, const ChangesPlan& plan);

}  // namespace pav
