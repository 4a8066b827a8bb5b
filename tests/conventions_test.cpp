// SPDX-License-Identifier: MIT
// What a user of a Debian system expects of every program: --version says
// the command's name and the package's version; --help lists only the
// options the program uses, each value as "--display=MODE"; man -k finds
// the program (its page's NAME line names it and the system); and the
// EXAMPLES of its page show each command line whole at 80 columns.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "console/version.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

std::string PageOf(const std::string& program) { return program == "pavtun3" ? "pavtun1" : program; }

class Conventions : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!fs::exists(BuiltProgram(GetParam()))) GTEST_SKIP() << GetParam() << " is not built here";
  }
  fs::path Page(const std::string& suffix) const { return BuiltProgram("man") / (PageOf(GetParam()) + suffix); }
};

TEST_P(Conventions, VersionIsTheCommandAndThePackageVersion) {
  Output version = RunShell(Quote(BuiltProgram(GetParam()).string()) + " --version 2>&1 </dev/null");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.text, GetParam() + " " + kPackageVersion + "\n");
}

// The options a program accepts but does not use are not listed: the
// packager runs no machine, the tune players show nothing.
TEST_P(Conventions, HelpListsOnlyTheOptionsTheProgramUses) {
  Output help = Help(GetParam());
  ASSERT_EQ(help.status, 0) << help.text;
  std::set<std::string> unused;
  if (GetParam() == "pavbuild") {
    unused = {"--display", "--adapter", "--no-mouse", "--keys", "--dump", "--trace", "--record", "--wav", "--clock"};
  } else if (GetParam() == "pavtun1" || GetParam() == "pavtun3") {
    unused = {"--adapter", "--no-mouse", "--dump", "--trace", "--record", "--pace", "--colors", "--ice",
              "--scale", "--aspect", "--mono-color"};
  }
  std::set<std::string> listed = OptionNames(help.text);
  for (const std::string& option : unused) EXPECT_FALSE(listed.count(option)) << option << " in\n" << help.text;
  EXPECT_TRUE(listed.count("--help") && listed.count("--version")) << help.text;
  // One style: a value is named after an '=', never by its type.
  static const std::regex typed(R"(^\s+(?:-[a-z],)?--[a-z0-9-]+ (TEXT|INT|UINT|FLOAT))");
  std::istringstream lines(help.text);
  for (std::string line; std::getline(lines, line);) EXPECT_FALSE(std::regex_search(line, typed)) << line;
}

TEST_P(Conventions, ManDashKFindsIt) {
  if (!Have("lexgrog")) GTEST_SKIP() << "lexgrog (man-db) is not installed";
  if (!fs::exists(Page(".1.gz"))) GTEST_SKIP() << "the man pages are not made here (scdoc)";
  Output whatis = RunShell("lexgrog " + Quote(Page(".1.gz").string()) + " 2>&1");
  EXPECT_EQ(whatis.status, 0) << whatis.text;
  // "man -k pavolin" lists every program of the system.
  EXPECT_NE(whatis.text.find("\"" + GetParam() + " - "), std::string::npos) << whatis.text;
  EXPECT_NE(whatis.text.find("Pavolin"), std::string::npos) << whatis.text;
}

// Each line of a command in the page's EXAMPLES (an indented line of its
// source) is one line of the page as man shows it at 80 columns.
TEST_P(Conventions, ExamplesDoNotWrapAt80Columns) {
  if (!Have("man")) GTEST_SKIP() << "man is not installed";
  if (!fs::exists(Page(".1.gz"))) GTEST_SKIP() << "the man pages are not made here (scdoc)";
  std::ifstream source(Page(".1.scd"));
  std::vector<std::string> commands;
  bool examples = false;
  for (std::string line; std::getline(source, line);) {
    if (line.rfind("# ", 0) == 0) examples = line == "# EXAMPLES";
    size_t begin = line.find_first_not_of(" \t");
    if (!examples || begin == 0 || begin == std::string::npos) continue;
    std::string command = line.substr(begin);
    if (command.ends_with("++")) command.resize(command.size() - 2);
    for (size_t at; (at = command.find("\\\\")) != std::string::npos;) command.erase(at, 1);
    commands.push_back(command);
  }
  ASSERT_FALSE(commands.empty()) << "no EXAMPLES in " << Page(".1.scd");
  Output shown = RunShell("MANWIDTH=80 man -l " + Quote(Page(".1.gz").string()) + " 2>/dev/null | col -b");
  std::set<std::string> lines;
  std::istringstream rendered(shown.text);
  for (std::string line; std::getline(rendered, line);) {
    size_t columns = 0;  // characters, not bytes: man writes UTF-8
    for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u) << line;
    size_t begin = line.find_first_not_of(" \t");
    if (begin != std::string::npos) lines.insert(line.substr(begin, line.find_last_not_of(" \t") + 1 - begin));
  }
  for (const std::string& command : commands) EXPECT_TRUE(lines.count(command)) << "wrapped: " << command;
}

INSTANTIATE_TEST_SUITE_P(Programs, Conventions, testing::ValuesIn(UserPrograms()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace pav
