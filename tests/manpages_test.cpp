// SPDX-License-Identifier: MIT
// Each program's man page documents exactly the options its --help lists.
// The page is read as it is shipped: its scdoc source as the build
// configured it (build/man/NAME.1.scd, the shared parts filled in), where
// an option is documented on a line of its own that starts with it
// (*--display*=_..._).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

// The page a program is documented on: the tune players share one.
std::string PageOf(const std::string& program) { return program == "pavtun3" ? "pavtun1" : program; }

std::set<std::string> DocumentedOptions(const fs::path& page) {
  std::ifstream in(page);
  std::string lines;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("*-", 0) == 0 || line.rfind("*/", 0) == 0) lines += line + "\n";
  }
  return OptionNames(lines);
}

std::string Listed(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text.empty() ? " (none)" : text;
}

class ManPage : public testing::TestWithParam<std::string> {};

TEST_P(ManPage, NamesTheOptionsOfHelp) {
  const std::string program = GetParam();
  if (!fs::exists(BuiltProgram(program))) GTEST_SKIP() << program << " is not built here";
  const fs::path page = BuiltProgram("man") / (PageOf(program) + ".1.scd");
  ASSERT_TRUE(fs::exists(page)) << page;
  Output help = Help(program);
  ASSERT_EQ(help.status, 0) << help.text;
  std::set<std::string> helped = OptionNames(help.text), documented = DocumentedOptions(page);
  std::set<std::string> undocumented, unknown;
  for (const std::string& name : helped) {
    if (!documented.count(name)) undocumented.insert(name);
  }
  for (const std::string& name : documented) {
    if (!helped.count(name)) unknown.insert(name);
  }
  EXPECT_TRUE(undocumented.empty() && unknown.empty())
      << page.filename().string() << " against " << program << " --help:\n  in --help, not on the page:"
      << Listed(undocumented) << "\n  on the page, not in --help:" << Listed(unknown) << "\n"
      << "(edit man/" << PageOf(program) << ".1.scd or man/common-options.scd)";
}

INSTANTIATE_TEST_SUITE_P(Programs, ManPage, testing::ValuesIn(UserPrograms()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace pav
