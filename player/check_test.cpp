// SPDX-License-Identifier: MIT
// The script checker: a table of small faulty scripts with one finding
// each (and, for every one, the player's own run agreeing on whether the
// show stops with an error), a clean script that uses every command, the
// file rules, and the compiler form of the output.
#include "player/check.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>

#include "formats/library_file.h"
#include "player/scenario_harness.h"

namespace pav {
namespace {

using scenario::Lines;
using scenario::ShowDir;

// The show's files: a screen stored in small letters and a library with
// the entries LOGO and TALL (whose window reaches below row 25).
void WriteShowFiles(const ShowDir& dir) {
  // Scripts in the table ask for TITLE.SCR while the file is stored as title.scr, so each row that
  // loads it also relies on the lookup that disregards case.
  dir.WriteScreen("title.scr", scenario::Screen('T', 0x1E));
  std::vector<uint16_t> cells = scenario::Screen('L', 0x4F);
  Library lib;
  // The window is given as top, left, bottom, right: rows 5 to 10 and columns 20 to 60, which lies
  // inside the 25 rows, so SHOW LOGO gives no finding about its place.
  lib.entries.push_back({"LOGO", {5, 20, 10, 60}, 25, PackWindow(cells, {5, 20, 10, 60})});
  LibraryEntry tall{"TALL", {1, 1, 2, 2}, 25, PackWindow(cells, {1, 1, 2, 2})};
  // The entry is first packed as a valid window of rows 1 to 2, and only then is the third packed
  // number changed. The window field beside it still says bottom row 2, so the finding for TALL
  // rests on what the packed data says, not on the entry's window field.
  tall.packed[2] = 30;  // bottom row 30
  lib.entries.push_back(tall);
  std::vector<uint8_t> bytes;
  std::string error;
  // ASSERT_TRUE returns from the function it stands in, which is why this helper has to return
  // void. It leaves only the helper: the calling test goes on, with the failure recorded and no
  // library written.
  ASSERT_TRUE(EncodeLibrary(lib, bytes, error)) << error;
  dir.Write("Demo.Lbr", std::string(bytes.begin(), bytes.end()));
}

// One formatted finding per line, used as the failure text of the tests so that an unexpected
// finding can be read in the log. The text is empty when there are no findings.
std::string Listed(const CheckReport& report) {
  std::string text;
  for (const Finding& f : report.findings) text += FormatFinding(report.script, f) + "\n";
  return text;
}

// The checker on a machine whose files are the show directory's.
CheckReport Check(const ShowDir& dir, const std::string& commandLine) {
  HeadlessConfig config;
  config.files = dir.files();
  CheckReport report;
  // CheckScript needs a Machine, which exists only inside the callback, so the report is carried
  // out through the captured reference. The 0 is the callback's own status and says nothing about
  // the findings.
  RunHeadless(config, [&](Machine& m) {
    report = CheckScript(m, commandLine);
    return 0;
  });
  return report;
}

// pavply --check's output and status.
int Printed(const ShowDir& dir, const std::string& commandLine, std::string& out) {
  HeadlessConfig config;
  config.files = dir.files();
  std::ostringstream text;
  HeadlessRun run = RunHeadless(config, [&](Machine& m) { return RunScriptCheck(m, commandLine, text); });
  // The text is replaced, not appended to, so one test can pass the same string to several runs
  // and compare each output by itself.
  out = text.str();
  return run.status;
}

// One row of the fault table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits only, as GoogleTest requires.
struct FaultCase {
  const char* name;
  // Lines without their line ends, which the test adds. A byte written as a hex escape before a
  // letter from A to F needs its literal closed first, as in the byte-order mark row, or the C of
  // CLS would be taken as a further hex digit.
  std::vector<std::string> lines;
  int line;  // of the one finding
  // True for an error, false for a warning. The same value is also the prediction for the player's
  // run: true means that it ends with status 1.
  bool error;
  // The bare message, compared in full. Script name, line number and severity are added by
  // FormatFinding and do not belong here.
  const char* message;
};

// Each row must give exactly one finding, so a row also carries the lines that keep other findings
// away: :A is there so that IF A :A has its target. The numbers follow from the columns. In DELAY
// 120 columns 7 and 8 hold "12", in COLOR30 column 7 holds only the "0", and in AT 120,5 the two
// characters before the comma are "20". Quoted text runs to the last character but one, so CRAWL
// with an unclosed "Hi keeps only H.
const FaultCase kFaults[] = {
    // lines the player does not read as commands
    {"IndentedKeyword", {"  CLS"}, 1, false, "CLS does not start in column 1: the player ignores this line"},
    {"ByteOrderMark", {"\xEF\xBB\xBF" "CLS"}, 1, false,
     "the line starts with a byte-order mark (UTF-8 saved with a signature), so CLS does not start in column 1: "
     "the player ignores this line"},
    {"IndentedLabel", {"\t:START"}, 1, false,
     "the label does not start in column 1: the player does not take this line as a label"},
    {"MouseWithTwoBlanks", {"MOUSE  ON"}, 1, false,
     "only \"MOUSE ON\" and \"MOUSE OFF\", with one blank, are commands: the player ignores this line"},
    {"KeywordWithLettersAfterIt", {"CLSXYZ"}, 1, false,
     "\"CLSXYZ\" is performed as CLS: the player takes a line that starts with a keyword's letters as that command"},
    {"IfOutsideAChoiceBlock", {":A", "IF A :A"}, 2, false,
     "an IF line that does not follow INPUT or another IF line: the player ignores it"},
    {"IfInSmallLettersEndsTheBlock", {":A", "INPUT", "IF A :A", "if b :A"}, 4, false,
     "only IF in capitals goes on with the choice lines above: the player ignores this line"},
    {"InputWithoutIfLines", {"INPUT", "CLS"}, 2, false,
     "INPUT is not followed by an IF line: the player takes this line as a choice line and performs it only "
     "when the key in its column 4 is pressed"},
    // numbers read from fixed columns
    {"DelayOfThreeDigits", {"DELAY 120"}, 1, false,
     "\"120\" is read as 12 (DELAY reads columns 7-8 only): the player waits 12 seconds"},
    {"DelayWithoutItsBlank", {"DELAY5"}, 1, false,
     "\"5\" is read as 0 (DELAY reads columns 7-8 only): the player does not wait"},
    {"ShakeOfThreeDigits", {"SHAKE 100"}, 1, false,
     "\"100\" is read as 10 (SHAKE reads columns 7-8 only): the player shakes the screen 11 times"},
    {"BorderWithoutItsBlank", {"BORDER2"}, 1, false,
     "\"2\" is read as 0 (BORDER reads from column 8): the player draws frame style 1"},
    {"ColorAttributeWithoutItsBlank", {"COLOR30"}, 1, false,
     "\"30\" is read as 0 (COLOR reads one number from column 7): the player uses the attribute 0"},
    {"RowOfThreeDigits", {"AT 120,5"}, 1, false,
     "\"120\" is read as 20 (only the two characters before the first comma count): the player uses 20,5"},
    {"AtWithoutAComma", {"AT 12 35"}, 1, false,
     "AT takes 2 numbers with commas between them: with 0 commas the player uses 0,0"},
    {"PaintWithTooFewCommas", {"PAINT 1,1,25"}, 1, false,
     "PAINT takes 4 numbers with commas between them: with 2 commas the player uses 1,1,25,0"},
    // effects
    {"EffectOutOfRange", {"LOAD TITLE.SCR 30"}, 1, false,
     "effect 30 is outside 0 to 29: the player shows the screen at once (Instant On)"},
    {"LoadWithABlankButNoEffect", {"LOAD TITLE.SCR "}, 1, false,
     "no effect number after the name: the player reads 0 and shows the screen at once (Instant On)"},
    {"ClrEffectOutOfRange", {"CLR -1"}, 1, false,
     "effect -1 is outside 0 to 29: the player blanks the screen at once (Instant On)"},
    // what stops the show
    {"LoadWithoutEffect", {"LOAD TITLE.SCR"}, 1, true,
     "LOAD needs a blank and an effect number after the file name: the player stops the show here with "
     "\"SCRIPT ERROR\""},
    {"ScreenFileMissing", {"LOAD NOPE.SCR 1"}, 1, true,
     "the screen file \"NOPE.SCR\" is not found: the player stops the show here with \"File NOPE.SCR not "
     "found.  Try again.\""},
    {"LoadWithTwoBlanks", {"LOAD  TITLE.SCR 1"}, 1, true,
     "the screen file \"\" is not found (LOAD takes exactly one blank before the name): the player stops the "
     "show here with \"File  not found.  Try again.\""},
    {"LibraryMissing", {"OPEN NOPE"}, 1, true,
     "the screen library \"NOPE.LBR\" is not found: the player stops the show here with \"File NOPE.LBR not "
     "found.  Try again.\""},
    {"LibraryNameWithATrailingBlank", {"OPEN DEMO "}, 1, true,
     "the screen library \"DEMO .LBR\" is not found (the name is the whole rest of the line, blanks included): "
     "the player stops the show here with \"File DEMO .LBR not found.  Try again.\""},
    // libraries
    {"ShowBeforeOpen", {"SHOW LOGO 1", "OPEN DEMO"}, 1, false,
     "no OPEN above this SHOW: the player ignores SHOW lines until a library is open"},
    {"ShowOfAMissingEntry", {"OPEN DEMO", "SHOW LOGOS 1"}, 2, false,
     "the library DEMO.LBR (opened on line 1) holds no entry \"LOGOS\": the player shows nothing here"},
    {"ShowOfAnEntryBelowTheScreen", {"OPEN DEMO", "SHOW TALL 1"}, 2, false,
     "the entry \"TALL\" of the library DEMO.LBR (opened on line 1) does not lie on the 25-row screen: the "
     "player shows nothing here"},
    {"ShowWithoutEffect", {"OPEN DEMO", "SHOW LOGO"}, 2, false,
     "no blank and effect number after the name: the player ignores \"LOGO\" and shows nothing"},
    // jumps and labels
    {"IfTargetMissing", {"INPUT", "IF A :NOWHERE"}, 2, false,
     "no label line is \":NOWHERE\": the player jumps to the script's first line"},
    {"IfTargetInOtherCase", {":MENU", "INPUT", "IF A :Menu"}, 3, false,
     "no label line is exactly \":Menu\"; line 1 \":MENU\" differs in case: the player does not find it and "
     "jumps to the script's first line"},
    {"IfTargetWithATrailingBlank", {":MENU", "INPUT", "IF A :MENU "}, 3, false,
     "no label line is exactly \":MENU \"; line 1 \":MENU\" differs in trailing blanks: the player does not "
     "find it and jumps to the script's first line"},
    {"ChoiceKeyNotInColumnFour", {":A", "INPUT", "IF  B :A"}, 3, false,
     "the choice key must stand in column 4, which holds a blank: the player takes this line on the Space bar, "
     "not on B"},
    {"ReturnTargetMissing", {"RETURN :NOWHERE"}, 1, false,
     "no label line is \":NOWHERE\": the player goes back to the top of the script and on from its second line"},
    {"ReturnWithoutLabel", {"RETURN"}, 1, false, "RETURN names no label (no colon): the player does not jump"},
    {"LabelWithTrailingBlanks", {":MENU  "}, 1, false,
     "the label \":MENU  \" ends in 2 blanks, which are part of it: a jump finds it only when it names the "
     "label with the same blanks"},
    {"LabelInSmallLetters", {":menu"}, 1, false,
     "the label has small letters: the player records it in capitals, so paging back to it (PgUp) and RETURN "
     "do not find it"},
    // quoted text
    {"BlankAfterTheClosingQuote", {"PRINT \"Hi\" "}, 1, false,
     "the line goes on for 1 character after the closing quote: the player prints [Hi\"]"},
    {"OpeningQuoteOneColumnLate", {"TYPE  \"Hi\""}, 1, false,
     "the opening quote must stand in column 6: the player types [\"Hi]"},
    {"NoClosingQuote", {"CRAWL \"Hi"}, 1, false,
     "the line does not end with a closing quote: the player crawls [H]"},
    // programs
    {"RunLine", {"RUN ls -l"}, 1, false,
     "RUN starts a program: the player has the command interpreter run \"LS -L\" and waits for it (pavply "
     "--no-run skips RUN lines)"},
};

// The fixture holds no state: each row builds its own show directory, so rows can run alone or in
// any order.
class CheckerFault : public testing::TestWithParam<FaultCase> {};

// Judges the same script twice, first by the checker and then by playing it, so a row fails when
// its expected severity does not match what the player really does.
TEST_P(CheckerFault, GivesItsOneFinding) {
  const FaultCase& c = GetParam();
  ShowDir dir;
  WriteShowFiles(dir);
  std::string script;
  for (const std::string& line : c.lines) script += line + "\r\n";
  dir.Write("SHOW.SPT", script);
  CheckReport report = Check(dir, "SHOW.SPT");
  // The count must be asserted before findings[0] is read, since the vector may be empty. It also
  // fails the row when a second, unplanned finding turns up.
  ASSERT_EQ(report.findings.size(), 1u) << Listed(report);
  EXPECT_EQ(report.findings[0].line, c.line);
  EXPECT_EQ(report.findings[0].error, c.error);
  EXPECT_EQ(report.findings[0].message, c.message);

  // Errors are what stops the show: the player agrees.
  scenario::Show show;
  show.script = script;
  // Without this the RunLine row would start a real program while the tests run.
  show.options.allowRun = false;
  scenario::Played played = scenario::Play(dir, show);
  // Status 1 is what ErrorStop ends with, while StopShow ends with 0. Two truth values are
  // compared, so a warning row requires only that the status is not 1.
  EXPECT_EQ(played.status() == 1, c.error) << "status " << played.status();
}

// The row's name replaces the default index, giving names such as
// Scripts/CheckerFault.GivesItsOneFinding/DelayOfThreeDigits, by which a single row can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Scripts, CheckerFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// The counterpart to the fault table: it guards against findings on lines that are merely unusual.
TEST(Checker, CleanScriptWithEveryCommandGivesNoFinding) {
  ShowDir dir;
  WriteShowFiles(dir);
  // Many lines sit right at the edge of a rule. Effects 0 and 29 are the ends of the allowed
  // range, and DELAY 10 fills both columns that are read. CLR5, a bare SHOW, COLOR with one number
  // and IF C without a label must all pass. So must return :end, which is accepted for :END,
  // although an IF target has to match its label as written.
  dir.Write("SHOW.SPT", Lines({"' comments and empty lines are not commands", "", "MOUSE ON", "MOUSE OFF",
                               ":START", "LOAD TITLE.SCR 14", "load title.scr 0", "CLR 0", "CLR5", "OPEN DEMO",
                               "SHOW LOGO 21", "SHOW", "show logo 29", "COLOR 14,1", "COLOR 30", "AT 12,35",
                               "AT 05,10", "PRINT \"Hi there\"", "PRINT \"\"", "CLS", "PAINT 1,1,25,80",
                               "BOX 5,10,10,40,2", "BORDER 1", "BAT 0,0", "BCHR 219", "BWID 2", "BCOL 11",
                               "BPRNT \"BIG\"", "TYPE \"typed\"", "CRAWL \"crawling\"", "SOUND 1", "SHAKE 3",
                               "DELAY 5", "DELAY 10", "PAUSE", "WAIT", "INPUT", "IF A :START", "IF B :END",
                               "IF C", "RETURN :START", "return :end", "RUN PAVTUN1", ":END", "LOOP", "STOP"}));
  CheckReport report = Check(dir, "SHOW.SPT");
  EXPECT_TRUE(report.findings.empty()) << Listed(report);
}

// Names are found as the player finds them: each component without regard
// to case, so neither the script's name, nor a screen file or library in
// other case, is a finding.
TEST(Checker, FileRulesFindNamesInOtherCase) {
  ShowDir dir;
  WriteShowFiles(dir);
  dir.Write("Show.Spt", Lines({"LOAD Title.Scr 1", "OPEN demo", "SHOW Logo 1"}));
  CheckReport report = Check(dir, "show.spt");
  // The report carries the name as the directory stores it, not as it was asked for, so the
  // printed findings name the real file.
  EXPECT_EQ(report.script, "Show.Spt");
  EXPECT_TRUE(report.findings.empty()) << Listed(report);
}

// The directory is left empty on purpose. With no stored name to report, the line starts with the
// name as typed, while the quoted player message has it in capitals; no line number stands between
// name and severity.
TEST(Checker, MissingScriptIsAnErrorWithoutALine) {
  ShowDir dir;
  std::string out;
  EXPECT_EQ(Printed(dir, "nope.spt", out), 1);
  EXPECT_EQ(out,
            "nope.spt: error: the script is not found: the player shows \"File NOPE.SPT not found.  Try again.\" "
            "and ends\n");
}

TEST(Checker, PrintsOneLineAFindingInCompilerForm) {
  ShowDir dir;
  WriteShowFiles(dir);
  dir.Write("SHOW.SPT", Lines({"DELAY 120", "LOAD NOPE.SCR 1", "STOP"}));
  std::string out;
  // One error is enough for status 1, even with a warning before it.
  EXPECT_EQ(Printed(dir, "SHOW.SPT", out), 1);
  EXPECT_EQ(out,
            "SHOW.SPT:1: warning: \"120\" is read as 12 (DELAY reads columns 7-8 only): the player waits 12 "
            "seconds\n"
            "SHOW.SPT:2: error: the screen file \"NOPE.SCR\" is not found: the player stops the show here with "
            "\"File NOPE.SCR not found.  Try again.\"\n");

  // The same file is written anew without the LOAD line, so the status now depends on the warning
  // alone.
  dir.Write("SHOW.SPT", Lines({"DELAY 120"}));
  EXPECT_EQ(Printed(dir, "SHOW.SPT", out), 0) << "warnings alone do not fail";
  dir.Write("SHOW.SPT", Lines({"STOP"}));
  EXPECT_EQ(Printed(dir, "SHOW.SPT", out), 0);
  EXPECT_EQ(out, "") << "a clean script prints nothing";
}

// The program itself on the demo show, which uses every kind of command.
TEST(Checker, DemoShowChecksCleanThroughThePlayer) {
  std::filesystem::path folder = std::filesystem::path(PAV_BINARY_DIR) / "examples" / "demo";
  // The demo is a product of the build, so a build without it skips this test instead of failing
  // it.
  if (!std::filesystem::exists(folder / "PAVOLINA.SPT")) GTEST_SKIP() << "the demo is not built";
  // The shell changes to the demo folder first, so that the script is given by its bare name and
  // the show's files are looked up beside it. The quotes keep paths with blanks whole. Standard
  // error is joined to the output, so a complaint printed there fails the empty-output check too.
  std::string command = "cd '" + folder.string() + "' && '" PAV_BINARY_DIR "/pavply' --check PAVOLINA.SPT 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // The pipe has been read to its end by now, so the program is not cut off while still writing.
  // pclose waits for the shell and returns a wait status, not a plain exit code.
  int status = pclose(pipe);
  EXPECT_EQ(output, "");
  // The exit code means something only after a normal exit, so WIFEXITED is tested first. Because
  // of the && a failed cd also gives a status other than 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace pav
