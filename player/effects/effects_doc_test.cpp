// SPDX-License-Identifier: MIT
// docs/effects.md shows the effect table as the code has it: the table
// between its markers is made from FactsOfEffect, never written by hand.
// With PAV_REGENERATE=1 the test writes it into the file instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "player/effects/effects.h"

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
  const std::string path = std::string(PAV_SOURCE_DIR) + "/docs/effects.md";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  size_t begin = doc.find(kBegin), end = doc.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << path;
  ASSERT_NE(end, std::string::npos) << path;
  begin += std::string(kBegin).size();
  std::string want = EffectTableMarkdown();
  if (std::getenv("PAV_REGENERATE")) {
    doc.replace(begin, end - begin, want);
    std::ofstream(path, std::ios::binary) << doc;
    return;
  }
  EXPECT_EQ(doc.substr(begin, end - begin), want)
      << "docs/effects.md: run with PAV_REGENERATE=1 to write the table again";
}

}  // namespace
}  // namespace pav
