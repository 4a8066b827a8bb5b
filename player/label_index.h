// SPDX-License-Identifier: MIT
// The label lines of the script being played, with where the line after
// each one begins, so that a jump need not read the script from its top.
//
// A jump is a search from the first line for the first line equal to its
// target (a label line, or an empty line when paging back before any label
// was passed), noting every label line it passes.  The index holds what
// such a search would meet: every label line in the script's order and the
// first empty line, each with the byte offset of the line after it.  It is
// filled as the player reads lines, but only with lines that follow on from
// what it holds already, so it always describes the script's first
// `indexedTo` bytes exactly; a search for something the index does not hold
// reads on from there, line by line, as it would have read from the top.
//
// The index belongs to one version of the file: the size and modification
// time the file had when the index was begun.  Before each use they are
// looked at again, and a file that changed is read from its top as if there
// were no index (which builds a new one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "machine/files.h"

namespace pav {

struct LabelIndex {
  bool stamped = false;  // size and modified describe the file indexed
  uint64_t size = 0;
  int64_t modified = 0;
  uint64_t indexedTo = 0;  // the lines before this byte are indexed
  bool complete = false;   // ... and they are the whole script
  struct Label {
    std::string line;
    uint64_t after = 0;  // where the line after it begins
  };
  std::vector<Label> labels;                      // in the script's order
  std::unordered_map<std::string, size_t> first;  // a label's first entry
  bool hasEmpty = false;                          // the first empty line:
  uint64_t emptyAfter = 0;                        // where the line after it begins,
  size_t labelsBeforeEmpty = 0;                   // and the labels above it
};

// Keeps the index when it was made from a file with these facts, else
// begins a new, empty one for them.
void CheckLabelIndex(LabelIndex& x, const FileFacts& facts);

// A line read from bytes [start, after) of the script; indexed when it
// follows on from what the index holds.
void NoteScriptLine(LabelIndex& x, uint64_t start, const std::string& line, uint64_t after);
// The script was read to its end, found at byte `at`, without an error.
void NoteScriptEnd(LabelIndex& x, uint64_t at);

// What the index says of a search from the top.
struct IndexedSearch {
  enum Outcome {
    Found,    // the line is at the index's entry: the script goes on at `after`
    Missing,  // the script has no such line
    ReadOn,   // not in the part indexed: read on from `after`, line by line
  };
  Outcome outcome = ReadOn;
  uint64_t after = 0;
  size_t labelsPassed = 0;  // label lines the search reads up to there, the one found included
};

// The search for the first line equal to target.
IndexedSearch SearchIndex(const LabelIndex& x, const std::string& target);
// The search for the first label line of the script.
IndexedSearch SearchFirstLabel(const LabelIndex& x);

}  // namespace pav
