// SPDX-License-Identifier: MIT
// The bash completion script (completions/pavolin): it loads in bash,
// completes every program's options as its --help lists them, the values
// of the options that take a few, and file names by the kind each program
// reads, in letters of either case.  Each case runs the function bash
// would call for the line, in a fresh bash, in a directory of files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

const fs::path kScript = fs::path(PAV_SOURCE_DIR) / "completions" / "pavolin";

// What bash offers for the last of WORDS (as bash splits the line: "="
// is a word of its own), sorted, one per line; run in DIR.
Output Complete(const std::vector<std::string>& words, const fs::path& dir) {
  std::string array, line;
  for (const std::string& w : words) {
    array += " " + Quote(w);
    line += (line.empty() ? "" : " ") + w;
  }
  std::string script = "source " + Quote(kScript.string()) +
                       " || exit 9\n"
                       "spec=$(complete -p " + Quote(words[0]) + ") || exit 8\n"
                       "fn=${spec#*-F }; fn=${fn%% *}\n"
                       "COMP_WORDS=(" + array + ")\n"
                       "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                       "COMP_LINE=" + Quote(line) + "; COMP_POINT=${#COMP_LINE}\n"
                       "\"$fn\" \"${COMP_WORDS[0]}\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                       "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
  return RunShell("cd " + Quote(dir.string()) + " && bash --norc --noprofile -c " + Quote(script) + " 2>&1");
}

struct CompletionCase {
  const char* name;
  std::vector<std::string> words;
  std::string expected;  // sorted, one per line
};

std::ostream& operator<<(std::ostream& out, const CompletionCase& c) { return out << c.name; }

class Completion : public testing::TestWithParam<CompletionCase> {};

TEST_P(Completion, OffersWhatTheProgramTakes) {
  if (!Have("bash")) GTEST_SKIP() << "bash is not installed";
  ScratchDir dir("pavcomplete");
  ASSERT_FALSE(dir.path.empty());
  for (const char* name : {"a.spt", "B.SPT", "c.Spt", "d.scr", "E.SCR", "f.SCX", "g.lbr", "h.ans", "i.txt"}) {
    std::ofstream(dir.path / name) << "";
  }
  fs::create_directory(dir.path / "shows");
  Output got = Complete(GetParam().words, dir.path);
  EXPECT_EQ(got.status, 0) << got.text;
  EXPECT_EQ(got.text, GetParam().expected);
}

const CompletionCase kCases[] = {
    {"OptionTakingAValue", {"pavply", "--dis"}, "--display=\n"},
    {"OptionWithoutAValue", {"pavply", "--no-t"}, "--no-title\n"},
    {"DisplayValues", {"pavply", "--display", "=", ""}, "headless\nterminal\nwindow\n"},
    {"DisplayValueBegun", {"pavdesk", "--display", "=", "he"}, "headless\n"},
    {"DisplayValueAsOneWord", {"pavply", "--display=w"}, "--display=window\n"},
    {"DisplayValueAsNextWord", {"pavply", "--display", "t"}, "terminal\n"},
    {"AdapterValues", {"pavtun1", "--adapter", "=", ""}, "cga\nega\nhercules\nmda\nvga\n"},
    {"ColorsOfTheTerminal", {"pavply", "--colors", "=", ""}, "16\n256\nauto\ntruecolor\n"},
    {"ColorsOfTheConverter", {"pavconv", "--colors", "=", ""}, "16\n256\ntruecolor\n"},
    {"ConverterKinds", {"pavconv", "--to", "=", "p"}, "png\n"},
    {"ScriptsAndPackagesInAnyCase", {"pavply", ""}, "B.SPT\na.spt\nc.Spt\nf.SCX\nshows\n"},
    {"ScriptsAfterOptions", {"pavply", "--display=headless", "--keys-file", "x", ""},
     "B.SPT\na.spt\nc.Spt\nf.SCX\nshows\n"},
    {"ScriptsOfTheAuthoringProgram", {"pavdesk", ""}, "B.SPT\na.spt\nc.Spt\nshows\n"},
    {"ScreenFileOfADump", {"pavply", "--dump", "=", ""}, "E.SCR\nd.scr\nshows\n"},
    {"LibraryCommandsOrALibrary", {"pavstor", ""}, "add\ncreate\ndelete\nextract\ng.lbr\nlist\nshows\n"},
    {"LibraryFile", {"pavstor", "create", ""}, "g.lbr\nshows\n"},
    {"ScreenOfALibraryEntry", {"pavstor", "create", "X.LBR", "BACK", "=", ""}, "E.SCR\nd.scr\nshows\n"},
    {"ConverterInput", {"pavconv", ""}, "E.SCR\nd.scr\nh.ans\ni.txt\nshows\n"},
    {"PackageToList", {"pavbuild", "--list", ""}, "f.SCX\nshows\n"},
};

INSTANTIATE_TEST_SUITE_P(Lines, Completion, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CompletionCase>& info) { return info.param.name; });

// The long options of a --help, with "=" after each that takes a value
// ("--display=MODE").
std::set<std::string> HelpedOptions(const std::string& help) {
  static const std::regex valued(R"(^\s+(?:-[a-z],)?(--[a-z0-9-]+)=[A-Z])");
  std::set<std::string> options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    for (const std::string& name : OptionNames(line)) {
      if (name.rfind("--", 0) != 0) continue;
      bool takesValue = std::regex_search(line, m, valued) && m[1] == name;
      options.insert(takesValue ? name + "=" : name);
    }
  }
  // A usage line may name an option without its value.
  for (auto it = options.begin(); it != options.end();) {
    it = options.count(*it + "=") ? options.erase(it) : std::next(it);
  }
  return options;
}

// Completing "--" offers exactly the options --help lists, with "=" after
// those that take a value.
class CompletedOptions : public testing::TestWithParam<std::string> {};

TEST_P(CompletedOptions, AreThoseOfHelp) {
  const std::string program = GetParam();
  if (!Have("bash")) GTEST_SKIP() << "bash is not installed";
  if (!fs::exists(BuiltProgram(program))) GTEST_SKIP() << program << " is not built here";
  Output help = Help(program);
  ASSERT_EQ(help.status, 0) << help.text;
  std::set<std::string> expected = HelpedOptions(help.text);
  ScratchDir dir("pavcomplete");
  Output got = Complete({program, "--"}, dir.path);
  ASSERT_EQ(got.status, 0) << got.text;
  std::set<std::string> completed;
  std::istringstream lines(got.text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) completed.insert(line);
  }
  EXPECT_EQ(completed, expected) << "completions/pavolin against " << program << " --help";
}

INSTANTIATE_TEST_SUITE_P(Programs, CompletedOptions, testing::ValuesIn(UserPrograms()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace pav
