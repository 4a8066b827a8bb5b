// SPDX-License-Identifier: MIT
// docs/effects.md shows the effect table as the code has it: the table
// between its markers is made from FactsOfEffect, never written by hand.
// With PAV_REGENERATE=1 the test writes it into the file instead.
#include <gtest/gtest.h>

#include <string>

#include "player/effects/effects.h"
#include "tests/file_part_testing.h"

namespace pav {
namespace {

constexpr const char* kBegin = "<!-- effect table -->\n";
constexpr const char* kEnd = "<!-- end of the effect table -->";

std::string Mark(bool yes) { return yes ? "yes" : ""; }

std::string EffectTableMarkdown() {
  std::string t = "| No. | Name | draws the old screen | inside the rectangle | extra pacing a step |\n"
                  "|---|---|---|---|---|\n";
  for (int n = 1; n <= kEffectCount; ++n) {
    const EffectFacts& f = FactsOfEffect(n);
    std::string pacing = f.stepPaceCalls ? std::to_string(f.stepPaceCalls) + " calls" : "";
    t += "| " + std::to_string(n) + " | " + f.name + " | " + Mark(f.drawsOldScreen) + " | " +
         Mark(f.takesRect) + " | " + pacing + " |\n";
  }
  return t;
}

TEST(EffectDocs, TableFollowsTheEffectTable) {
  filepart::ExpectFilePart(std::string(PAV_SOURCE_DIR) + "/docs/effects.md", kBegin, kEnd, EffectTableMarkdown());
}

}  // namespace
}  // namespace pav
