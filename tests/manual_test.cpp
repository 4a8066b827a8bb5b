// SPDX-License-Identifier: MIT
// docs/manual.md covers what it promises: a heading and a picture for each
// effect of the effect table, in its order and with its name, and a heading
// with an example for each command of the player's keyword table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "player/effects/effects.h"
#include "player/interpreter.h"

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
    pictures.push_back("![" + title + "](../build/docs/effects/" + (n < 10 ? "0" : "") + std::to_string(n) + ".gif)");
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

}  // namespace
}  // namespace pav
