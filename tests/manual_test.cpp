// SPDX-License-Identifier: MIT
// docs/manual.md covers what it promises: a heading and a picture for each
// effect of the effect table, in its order and with its name, and a heading
// with an example for each command of the player's keyword table, the
// pictures being those the build records; and its recipes work as a
// reader types them: the first show plays as it says,
// and Debian's figlet and boxes make a screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "player/effects/effects.h"
#include "player/interpreter.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

std::string Manual() {
  std::ifstream in(std::string(PAV_SOURCE_DIR) + "/docs/manual.md", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(Manual, ShowsEveryEffectOfTheTableWithItsPicture) {
  const std::string manual = Manual();
  std::vector<std::string> headings, pictures;
  for (int n = 1; n <= kEffectCount; ++n) {
    std::string title = std::to_string(n) + " " + EffectName(n);
    headings.push_back("### " + title);
    pictures.push_back("![" + title + "](images/effects/" + (n < 10 ? "0" : "") + std::to_string(n) + ".gif)");
  }
  std::vector<std::string> effectHeadings;
  for (const std::string& line : LinesStarting(manual, "### ")) {
    if (line.size() > 4 && std::isdigit(static_cast<unsigned char>(line[4]))) effectHeadings.push_back(line);
  }
  EXPECT_EQ(effectHeadings, headings);
  std::vector<std::string> effectPictures;
  for (const std::string& line : LinesStarting(manual, "![")) {
    if (line.find("/effects/") != std::string::npos) effectPictures.push_back(line);
  }
  EXPECT_EQ(effectPictures, pictures);
}

// The text from the heading that names KEYWORD in backticks to the next
// heading; empty when there is none.
std::string SectionOf(const std::string& manual, const std::string& keyword) {
  size_t at = 0;
  while ((at = manual.find("\n#### ", at)) != std::string::npos) {
    size_t end = manual.find('\n', at + 1);
    if (manual.substr(at, end - at).find("`" + keyword + "`") != std::string::npos) {
      size_t next = manual.find("\n#", end);
      return manual.substr(end, next - end);
    }
    at = end;
  }
  return "";
}

TEST(Manual, GivesEveryCommandAHeadingAndAnExample) {
  const std::string manual = Manual();
  for (const KeywordEntry& entry : KeywordTable()) {
    const std::string keyword(entry.keyword);
    std::string section = SectionOf(manual, keyword);
    ASSERT_FALSE(section.empty()) << "no heading names `" << keyword << "`";
    size_t open = section.find("\n```\n");
    size_t close = open == std::string::npos ? open : section.find("\n```", open + 4);
    ASSERT_NE(close, std::string::npos) << keyword << " has no example";
    std::string example = section.substr(open + 4, close - open - 4);
    EXPECT_NE(("\n" + example).find("\n" + keyword), std::string::npos) << keyword << "'s example:\n" << example;
  }
}

namespace fs = std::filesystem;
using namespace shelltest;

// The text of the first fenced block after MARKER; empty when there is none.
std::string BlockAfter(const std::string& manual, const std::string& marker) {
  size_t at = manual.find(marker);
  size_t open = at == std::string::npos ? at : manual.find("```", at);
  size_t begin = open == std::string::npos ? open : manual.find('\n', open);
  size_t close = begin == std::string::npos ? begin : manual.find("\n```", begin);
  return close == std::string::npos ? "" : manual.substr(begin + 1, close - begin);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The pictures the manual shows are those the build records, byte for
// byte: an effect that draws otherwise needs its picture made again
// (cmake --build build --target manual_pictures).
TEST(Manual, PicturesAreWhatTheBuildRecords) {
  for (int n = 1; n <= kEffectCount; ++n) {
    std::string name = std::string(n < 10 ? "0" : "") + std::to_string(n) + ".gif";
    fs::path recorded = BuiltProgram("docs") / "effects" / name;
    if (!fs::exists(recorded)) GTEST_SKIP() << recorded << " is not built";
    std::string kept = ReadFile(fs::path(PAV_SOURCE_DIR) / "docs/images/effects" / name);
    EXPECT_FALSE(kept.empty()) << name;
    EXPECT_TRUE(kept == ReadFile(recorded))
        << "docs/images/effects/" << name << " is not what the build records: cmake --build build --target "
        << "manual_pictures makes it again";
  }
}

// A shell command in DIR with the built programs first on PATH.
Output RunIn(const fs::path& dir, const std::string& command) {
  return RunShell("cd " + Quote(dir.string()) + " && PATH=" + Quote(BuiltProgram("").string()) + ":\"$PATH\" " +
                  command + " 2>&1 </dev/null");
}

// The first show, with its screens made as the manual makes them, played
// by the feed that answers 1: the end is typed on a screen of its own,
// not over the big letters.  (PAUSE for its last two lines leaves the
// screen for --dump.)
TEST(Manual, FirstShowEndsOnItsOwnScreen) {
  const std::string manual = Manual();
  std::string screens = BlockAfter(manual, "These lines write two plain ones");
  std::string convert = BlockAfter(manual, "Convert them into screen files");
  std::string script = BlockAfter(manual, "**2. Write the script.**");
  ASSERT_FALSE(screens.empty() || convert.empty() || script.empty());
  const std::string ending = "DELAY 02\nSTOP\n";
  ASSERT_TRUE(script.ends_with(ending)) << script;
  script.replace(script.size() - ending.size(), ending.size(), "PAUSE\n");
  ScratchDir dir("pavfirst");
  std::ofstream(dir.path / "make.sh") << screens << convert;
  std::ofstream(dir.path / "FIRST.SPT") << script;
  Output made = RunIn(dir.path, "bash make.sh >/dev/null");
  ASSERT_EQ(made.status, 0) << made.text;
  Output played = RunIn(dir.path, "pavply --display=headless --no-title --keys='+60 Space +60 1' --dump=END.SCR FIRST.SPT");
  EXPECT_EQ(played.status, 3) << played.text;  // the feed ran out in the PAUSE
  Output shown = RunIn(dir.path, "pavconv --to=dump END.SCR -");
  ASSERT_EQ(shown.status, 0) << shown.text;
  // TYPE starts one column right of AT's: column 30.
  EXPECT_NE(shown.text.find("12|" + std::string(29, ' ') + "Thank you for watching."), std::string::npos) << shown.text;
  std::string cells = ReadFile(dir.path / "END.SCR");
  ASSERT_EQ(cells.size(), 4007u);
  for (size_t at = 7; at < cells.size(); at += 2) {
    EXPECT_NE(uint8_t(cells[at]), 220) << "a big letter's cell is left at row " << (at - 7) / 160 + 1;
  }
}

TEST(Manual, FigletAndBoxesMakeAScreen) {
  if (!Have("figlet") || !Have("boxes")) GTEST_SKIP() << "figlet or boxes is not installed";
  std::string recipe = BlockAfter(Manual(), "Big letters and frames come from tools Debian has");
  ASSERT_FALSE(recipe.empty());
  ScratchDir dir("pavfiglet");
  std::ofstream(dir.path / "recipe.sh") << recipe;
  Output made = RunIn(dir.path, "sh recipe.sh");
  ASSERT_EQ(made.status, 0) << made.text;
  EXPECT_EQ(made.text, "") << "pavconv took the art as it is, 80 x 25";
  Output shown = RunIn(dir.path, "pavconv --to=dump WELCOME.SCR -");
  EXPECT_NE(shown.text.find("08| +------"), std::string::npos) << shown.text;
}

}  // namespace
}  // namespace pav
