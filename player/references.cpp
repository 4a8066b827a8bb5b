// SPDX-License-Identifier: MIT
// Lines reached by a jump are performed as written, not upper-cased, but
// upper-casing outside quotes only changes letters and every keyword is in
// capitals: a line that names a file as written names the same file (in
// other letters) after upper-casing.  Reading every line upper-cased
// therefore finds every name the show can open, in the case the line loop
// gives it.
#include "player/references.h"

#include <set>
#include <utility>

#include "player/commands.h"
#include "player/script.h"

namespace pav {

std::vector<ScriptReference> FindScriptReferences(std::string_view script) {
  std::vector<ScriptReference> found;
  std::set<std::pair<NamedKind, std::string>> seen;
  ScriptReader reader = ScriptTextReader(script);
  std::string line, name;
  for (int number = 1; ReadScriptLine(reader, line); ++number) {
    UpperCaseOutsideQuotes(line);
    if (IsLabelLine(line)) continue;
    const KeywordEntry* entry = FirstKeywordOf(line);
    if (!entry || !entry->named || !entry->named(line, name)) continue;
    if (seen.insert({entry->names, name}).second) found.push_back({entry->names, name, number});
  }
  return found;
}

}  // namespace pav
