// SPDX-License-Identifier: MIT
// Building the label index as lines are read, and looking things up in it.
#include "player/label_index.h"

#include "player/commands.h"

namespace pav {

namespace {

// Where a search for something the index does not hold reads on from:
// after every label indexed; or nowhere, the script being indexed whole.
IndexedSearch NotIndexed(const LabelIndex& x) {
  IndexedSearch s;
  s.outcome = x.complete ? IndexedSearch::Missing : IndexedSearch::ReadOn;
  s.after = x.indexedTo;
  s.labelsPassed = x.labels.size();
  return s;
}

}  // namespace

void CheckLabelIndex(LabelIndex& x, const FileFacts& facts) {
  bool same = x.stamped && facts.kind == FileKind::File && x.size == facts.size && x.modified == facts.modified;
  if (same) return;
  x = LabelIndex{};
  x.stamped = facts.kind == FileKind::File;
  x.size = facts.size;
  x.modified = facts.modified;
}

void NoteScriptLine(LabelIndex& x, uint64_t start, const std::string& line, uint64_t after) {
  if (!x.stamped || x.complete || start != x.indexedTo || after <= start) return;
  x.indexedTo = after;
  if (IsLabelLine(line)) {
    x.first.try_emplace(line, x.labels.size());
    x.labels.push_back({line, after});
  } else if (line.empty() && !x.hasEmpty) {
    x.hasEmpty = true;
    x.emptyAfter = after;
    x.labelsBeforeEmpty = x.labels.size();
  }
}

void NoteScriptEnd(LabelIndex& x, uint64_t at) {
  if (x.stamped && at == x.indexedTo) x.complete = true;
}

IndexedSearch SearchIndex(const LabelIndex& x, const std::string& target) {
  IndexedSearch s;
  if (!x.stamped) return s;  // read from the top
  if (target.empty()) {
    if (!x.hasEmpty) return NotIndexed(x);
    s.outcome = IndexedSearch::Found;
    s.after = x.emptyAfter;
    s.labelsPassed = x.labelsBeforeEmpty;
    return s;
  }
  if (!IsLabelLine(target)) return s;  // only label lines are indexed
  auto it = x.first.find(target);
  if (it == x.first.end()) return NotIndexed(x);
  s.outcome = IndexedSearch::Found;
  s.after = x.labels[it->second].after;
  s.labelsPassed = it->second + 1;
  return s;
}

IndexedSearch SearchFirstLabel(const LabelIndex& x) {
  IndexedSearch s;
  if (!x.stamped) return s;
  if (x.labels.empty()) return NotIndexed(x);
  s.outcome = IndexedSearch::Found;
  s.after = x.labels.front().after;
  s.labelsPassed = 1;
  return s;
}

}  // namespace pav
