// SPDX-License-Identifier: MIT
// The names a script's lines give to LOAD, OPEN and RUN, found as the line
// loop reads the lines.
#include "player/references.h"

#include <gtest/gtest.h>

#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;

// Flattens the result to one text line per reference, so a single comparison checks kinds, names,
// line numbers and order; a script that names nothing gives "".
std::string Found(std::string_view script) {
  std::string text;
  for (const ScriptReference& r : FindScriptReferences(script)) {
    // Whatever is neither a screen file nor a library prints as "run", so a further kind would
    // need its own branch here.
    const char* kind = r.kind == NamedKind::ScreenFile ? "screen"
                       : r.kind == NamedKind::Library  ? "library"
                                                       : "run";
    // The brackets make blanks and empty names visible, as in "run [ PAVTUN1] 1" and "screen []
    // 2".
    text += std::string(kind) + " [" + r.name + "] " + std::to_string(r.line) + "\n";
  }
  return text;
}

struct ReferenceCase {
  const char* what;
  std::string script;
  const char* found;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.what; }

class ScriptReferences : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ScriptReferences, AreTheNamesThePlayerOpens) { EXPECT_EQ(Found(GetParam().script), GetParam().found); }

// One character after LOAD or OPEN is skipped whatever it is: "LOADX.SCR 1" gives ".SCR" and
// "OPENLIB" gives "IB" plus ".LBR". RUN skips none, hence its leading blank.
const ReferenceCase kCases[] = {
    {"LoadNameUpToItsBlank", Lines({"LOAD TITLE.SCR 14"}), "screen [TITLE.SCR] 1\n"},
    {"LinesAreUpperCasedOutsideQuotes", Lines({"load title.scr 1", "LOAD \"a\".scr 2"}),
     "screen [TITLE.SCR] 1\nscreen [\"a\".SCR] 2\n"},
    {"LoadWithoutEffectNamesNothing", Lines({"LOAD TITLE.SCR", "LOAD  X.SCR 3"}), "screen [] 2\n"},
    {"OpenAddsLbrWithoutAFullStop", Lines({"OPEN DEMO", "OPEN DEMO.LIB", "open demo"}),
     "library [DEMO.LBR] 1\nlibrary [DEMO.LIB] 2\n"},
    {"OpenKeepsEverythingToTheEnd", Lines({"OPEN MY SHOWS"}), "library [MY SHOWS.LBR] 1\n"},
    {"RunKeepsItsBlank", Lines({"RUN PAVTUN1", "RUN pavtun3 /q"}), "run [ PAVTUN1] 1\nrun [ PAVTUN3 /Q] 2\n"},
    {"EachNameOnceAtItsFirstLine", Lines({"LOAD A.SCR 1", "WAIT", "LOAD A.SCR 2", "LOAD B.SCR 1"}),
     "screen [A.SCR] 1\nscreen [B.SCR] 4\n"},
    {"LabelsCommentsAndIndentedLinesNameNothing",
     Lines({":LOAD A.SCR 1", "REM LOAD B.SCR 1", "  LOAD C.SCR 1", "PRINT \"LOAD D.SCR 1\""}), ""},
    {"PrefixMatchingAsTheLoop", Lines({"LOADX.SCR 1", "OPENLIB"}), "screen [.SCR] 1\nlibrary [IB.LBR] 2\n"},
    {"LineEndsOfEveryKind", "LOAD A.SCR 1\rLOAD B.SCR 1\nLOAD C.SCR 1\r\nLOAD D.SCR 1",
     "screen [A.SCR] 1\nscreen [B.SCR] 2\nscreen [C.SCR] 3\nscreen [D.SCR] 4\n"},
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptReferences, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace pav
