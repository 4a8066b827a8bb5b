// SPDX-License-Identifier: MIT
// Jumps with the label index give what the line-by-line search from the
// top gives: the same line found (the first exact match), the same line
// after it, the same label fields, the script's first line when nothing
// matches, and the same again after the script was edited between jumps.
// Each scenario is a list of steps on one player; every jump is checked
// against a search written here over the script's text as it is then.
#include <gtest/gtest.h>

#include <cctype>
#include <vector>

#include "player/commands.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;
using scenario::ShowDir;

struct Step {
  enum Kind { Jump, Home, Read, Edit } kind;
  std::string text;  // Jump: the target; Edit: the new script
  int lines = 0;     // Read: how many lines the line loop reads
};

Step JumpTo(std::string target) { return {Step::Jump, std::move(target)}; }
Step GoHome() { return {Step::Home, ""}; }
Step ReadLines(int n) { return {Step::Read, "", n}; }
Step EditTo(std::string script) { return {Step::Edit, std::move(script)}; }

struct JumpScenario {
  const char* name;
  std::string script;
  std::vector<Step> steps;
};

std::vector<std::string> LinesOf(const std::string& text) {
  ScriptReader r = ScriptTextReader(text);
  std::vector<std::string> lines;
  for (std::string line; ReadScriptLine(r, line);) lines.push_back(line);
  return lines;
}

// What a jump leaves: whether the line was found, the next line read (none
// at the end of the script) and the label fields.
struct Outcome {
  bool found = false;
  bool hasNext = false;
  std::string next, previous, last;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << (o.found ? "found" : "missing") << ", next " << (o.hasNext ? "\"" + o.next.substr(0, 40) + "\"" : "none")
            << ", previous \"" << o.previous << "\", last \"" << o.last << "\"";
}

// Nothing matched: the script's first line comes next.
Outcome AtTheTop(const std::vector<std::string>& lines, Outcome o) {
  o.found = false;
  o.hasNext = !lines.empty();
  o.next = o.hasNext ? lines[0] : "";
  return o;
}

// The search from the top, line by line, as the show has always made it.
Outcome ReferenceJump(const std::vector<std::string>& lines, const std::string& target, Outcome o) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsLabelLine(lines[i])) {
      o.previous = o.last;
      o.last = lines[i];
    }
    if (lines[i] != target) continue;
    o.found = true;
    o.hasNext = i + 1 < lines.size();
    o.next = o.hasNext ? lines[i + 1] : "";
    return o;
  }
  return AtTheTop(lines, o);
}

Outcome ReferenceHome(const std::vector<std::string>& lines, Outcome o) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!IsLabelLine(lines[i])) continue;
    o.previous = o.last = lines[i];
    o.found = o.hasNext = i + 1 < lines.size();
    o.next = o.hasNext ? lines[i + 1] : "";
    return o;
  }
  return AtTheTop(lines, o);
}

Outcome Labels(const Player& p) {
  Outcome o;
  o.previous = p.state.previousLabel;
  o.last = p.state.lastLabel;
  return o;
}

void PrintTo(const JumpScenario& c, std::ostream* os) { *os << c.name; }

class JumpIndex : public testing::TestWithParam<JumpScenario> {};

void PlayScenario(const JumpScenario& c, ShowDir::Where where) {
  ShowDir dir(where);
  dir.Write("SHOW.SPT", c.script);
  std::vector<std::string> lines = LinesOf(c.script);
  HeadlessConfig config;
  config.files = dir.files();
  RunHeadless(config, [&](Machine& m) {
    Player p;
    p.con = MakeConsole(m);
    p.state.scriptName = "SHOW.SPT";
    EXPECT_TRUE(OpenShowScript(p));
    int number = 0;
    for (const Step& step : c.steps) {
      ++number;
      std::string line;
      switch (step.kind) {
        case Step::Read:
          for (int i = 0; i < step.lines; ++i) ReadShowLine(p, line);
          continue;
        case Step::Edit:
          dir.Write("SHOW.SPT", step.text);
          lines = LinesOf(step.text);
          continue;
        case Step::Jump: {
          Outcome want = ReferenceJump(lines, step.text, Labels(p));
          bool found = SearchForLine(p, step.text);
          Outcome got = Labels(p);
          got.found = found;
          got.hasNext = ReadShowLine(p, got.next);
          EXPECT_EQ(got, want) << "step " << number << ", jump to \"" << step.text << "\"";
          continue;
        }
        case Step::Home: {
          Outcome want = ReferenceHome(lines, Labels(p));
          NavigateHome(p);
          Outcome got = Labels(p);
          got.found = want.found;  // Home says nothing of it
          got.hasNext = true;
          got.next = p.state.line;
          EXPECT_EQ(got, want) << "step " << number << ", Home";
          continue;
        }
      }
    }
    return 0;
  });
}

TEST_P(JumpIndex, GivesTheLinesOfTheLineByLineSearch) { PlayScenario(GetParam(), ShowDir::InMemory); }

// Enough lines between the labels that the labels lie in different blocks
// of the reader's read-ahead.
std::string Filler(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "REM a line that fills the script up, number " + std::to_string(i) + "\r\n";
  return text;
}

const std::string kSections = Lines({"CLS", ":ONE", "PRINT \"1\"", ":TWO", "PRINT \"2\"", ":THREE", "PRINT \"3\""});
const std::string kLong = Lines({"CLS", ":FIRST", "PRINT \"first\""}) + Filler(2000) +
                          Lines({":MIDDLE", "PRINT \"middle\""}) + std::string(70000, 'x') + "\r\n" +
                          Filler(2000) + Lines({":LAST", "PRINT \"last\""});

const JumpScenario kScenarios[] = {
    {"LabelFirst", Lines({":START", "PRINT \"a\"", ":NEXT", "CLS"}),
     {JumpTo(":START"), JumpTo(":NEXT"), JumpTo(":START"), JumpTo(":START")}},
    {"LabelLast", Lines({"CLS", ":MID", "CLS", ":END"}), {JumpTo(":END"), JumpTo(":MID"), JumpTo(":END")}},
    {"LabelMissing", kSections, {JumpTo(":NONE"), JumpTo(":TWO"), JumpTo(":NONE"), JumpTo(":TWO")}},
    {"LabelDuplicated", Lines({"CLS", ":A", "PRINT \"first\"", ":B", ":A", "PRINT \"second\"", ":C"}),
     {JumpTo(":A"), JumpTo(":C"), JumpTo(":A"), JumpTo(":B"), JumpTo(":A")}},
    {"SpelledOtherwise", Lines({":Menu", "CLS", ":MENU ", "CLS", ":MENU", "PRINT \"x\""}),
     {JumpTo(":MENU"), JumpTo(":Menu"), JumpTo(":MENU "), JumpTo(":menu"), JumpTo(":MENU")}},
    {"EditedBetweenTwoJumps", kSections,
     {JumpTo(":TWO"), EditTo(Lines({"CLS", ":TWO", "PRINT \"moved up\"", ":ONE", ":THREE"})), JumpTo(":TWO"),
      JumpTo(":THREE"), EditTo(Lines({"CLS", ":ONE", ":THREE"})), JumpTo(":TWO"), JumpTo(":THREE")}},
    {"EditedToTheSameSize", kSections,
     {JumpTo(":TWO"), JumpTo(":ONE"), EditTo(Lines({"CLS", ":TWO", "PRINT \"1\"", ":ONE", "PRINT \"2\"", ":THREE", "PRINT \"3\""})),
      JumpTo(":TWO"), JumpTo(":ONE")}},
    {"EditedWhileOnlyPartlyRead", kLong,
     {ReadLines(3), EditTo(Lines({":LAST", "CLS", ":FIRST"})), JumpTo(":LAST"), JumpTo(":FIRST")}},
    {"LabelsBeyondWhatWasRead", kLong,
     {ReadLines(2), JumpTo(":MIDDLE"), JumpTo(":FIRST"), JumpTo(":LAST"), JumpTo(":MIDDLE"), JumpTo(":GONE"),
      JumpTo(":LAST")}},
    {"BackBeforeAnyLabel", Lines({"CLS", "PRINT \"a\"", "", "PRINT \"after the empty line\"", ":ONE", "", ":TWO"}),
     {JumpTo(""), ReadLines(3), JumpTo(":TWO"), JumpTo(""), JumpTo(":ONE")}},
    {"BackWithNoEmptyLine", kSections, {JumpTo(""), JumpTo(":THREE"), JumpTo("")}},
    {"LineEndsOfEveryKind", "CLS\r:ONE\nPRINT \"1\"\r\n:TWO\rPRINT \"2\"\n\r\n:THREE\r\r\nPRINT \"3\"",
     {JumpTo(":THREE"), JumpTo(":TWO"), JumpTo(":ONE"), JumpTo(""), JumpTo(":THREE")}},
    {"Home", kSections, {GoHome(), JumpTo(":THREE"), GoHome(), ReadLines(2), GoHome()}},
    {"HomeAfterAnEdit", kLong, {GoHome(), EditTo(Lines({"CLS", ":NEW", "CLS", ":FIRST"})), GoHome()}},
    {"HomeWithoutLabels", Lines({"CLS", "PRINT \"x\""}), {GoHome(), GoHome()}},
    {"EmptyScript", "", {JumpTo(":A"), JumpTo(""), EditTo(Lines({":A", "CLS"})), JumpTo(":A")}},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, JumpIndex, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<JumpScenario>& info) { return info.param.name; });

// On the disk the script stays open between jumps while it is unchanged,
// and the file's size and modification time tell an edit.  (An edit to the
// same size may come within the file system's tick: that one is left to
// the show in memory.)
TEST(JumpIndexOnDisk, GivesTheLinesOfTheLineByLineSearch) {
  for (const JumpScenario& c : kScenarios) {
    if (std::string(c.name) == "EditedToTheSameSize") continue;
    SCOPED_TRACE(c.name);
    PlayScenario(c, ShowDir::OnDisk);
  }
}

// What the player asks of the file system, counted.
class CountingFiles : public FileSystem {
 public:
  explicit CountingFiles(FileSystem& inner) : inner_(inner) {}
  FileFacts Facts(const std::string& path) const override {
    ++facts;
    return inner_.Facts(path);
  }
  FileFacts Stamp(const std::string& path) const override {
    ++stamps;
    return inner_.Stamp(path);
  }
  std::vector<std::string> Names(const std::string& dir) const override { return inner_.Names(dir); }
  std::unique_ptr<OpenFile> Open(const std::string& path, FileAccess access) override {
    ++opens;
    return inner_.Open(path, access);
  }
  std::string WorkDir() const override { return inner_.WorkDir(); }
  mutable int facts = 0, stamps = 0;
  int opens = 0;

 private:
  FileSystem& inner_;
};

TEST(JumpIndexOnDisk, AJumpToAnIndexedLineLooksAtTheFileOnceAndOpensNothing) {
  ShowDir dir(ShowDir::OnDisk);
  dir.Write("SHOW.SPT", kLong);
  PosixFileSystem disk(dir.path());
  CountingFiles files(disk);
  HeadlessConfig config;
  config.files = &files;
  RunHeadless(config, [&](Machine& m) {
    Player p;
    p.con = MakeConsole(m);
    p.state.scriptName = "SHOW.SPT";
    EXPECT_TRUE(OpenShowScript(p));
    EXPECT_TRUE(SearchForLine(p, ":LAST"));  // read through: every label indexed
    for (const char* target : {":FIRST", ":LAST", ":MIDDLE", ":MIDDLE", ":LAST"}) {
      files.facts = files.stamps = files.opens = 0;
      EXPECT_TRUE(SearchForLine(p, target));
      std::string next;
      EXPECT_TRUE(ReadShowLine(p, next));
      std::string word = target + 1;
      for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(next, "PRINT \"" + word + "\"");
      EXPECT_EQ(files.opens, 0) << target;
      EXPECT_EQ(files.facts, 0) << target;
      EXPECT_EQ(files.stamps, 1) << target;
    }
    // Edited: opened again, and read from the top.
    dir.Write("SHOW.SPT", kSections);
    files.opens = 0;
    EXPECT_TRUE(SearchForLine(p, ":TWO"));
    std::string next;
    EXPECT_TRUE(ReadShowLine(p, next));
    EXPECT_EQ(next, "PRINT \"2\"");
    EXPECT_EQ(files.opens, 1);
    return 0;
  });
}

}  // namespace
}  // namespace pav
