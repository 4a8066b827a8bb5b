// SPDX-License-Identifier: MIT
// The checker's walk through the script.  A first pass collects the label
// lines as written (jumps compare with the file's text); the second reads
// every line as the line loop does (upper-cased outside quotes, labels by
// their colon, the first keyword of the table the line starts with) and
// hands command lines to their entry's check.  Lines the player ignores are
// looked at only for what looks like a command that is not read as one.
#include "player/check.h"

#include <memory>
#include <ostream>
#include <string_view>

#include "machine/dos.h"
#include "machine/escaped_text.h"
#include "player/commands.h"
#include "player/player.h"

namespace pav {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

void CollectLabels(ScriptLabels& labels, Machine& m, ScriptReader& reader) {
  std::string line;
  for (int n = 1; ReadScriptLine(m, reader, line); ++n) {
    if (!IsLabelLine(line)) continue;
    labels.loose[LooseLabel(line)].push_back(labels.lines.size());
    labels.lines.push_back({n, line});
  }
}

// A label is compared with jump targets character for character; the line
// loop records it in capitals, and paging back compares that record with
// the file's text.
void CheckLabel(ScriptCheck& c) {
  const size_t blanks = c.written.size() - WithoutTrailingBlanks(c.written).size();
  if (blanks > 0) {
    Warn(c, "the label \"" + c.written + "\" ends in " + Counted(blanks, "blank") +
                (blanks == 1 ? ", which is" : ", which are") +
                " part of it: a jump finds it only when it names the label with the same blanks");
  }
  if (c.line != c.written) {
    Warn(c, "the label has small letters: the player records it in capitals, so paging back to it "
            "(PgUp) and RETURN do not find it");
  }
}

// INPUT takes the line after it as its first choice line and goes on
// while the lines start with IF as written; IF lines anywhere else are
// ignored.  True when the line was one of these.
bool CheckChoiceBlock(ScriptCheck& c) {
  const ChoiceBlock was = c.choice;
  c.choice = ChoiceBlock::None;
  const bool choice = was == ChoiceBlock::AfterInput ? IsChoiceLine(c.line)
                                                      : was == ChoiceBlock::InBlock && IsChoiceLine(c.written);
  if (choice) {
    CheckChoiceLine(c);
    c.choice = ChoiceBlock::InBlock;
    return true;
  }
  if (was == ChoiceBlock::AfterInput) {
    Warn(c, "INPUT is not followed by an IF line: the player takes this line as a choice line and performs it "
            "only when the key in its column 4 is pressed");
    return false;
  }
  if (!IsChoiceLine(c.line)) return false;
  Warn(c, was == ChoiceBlock::InBlock
              ? "only IF in capitals goes on with the choice lines above: the player ignores this line"
              : "an IF line that does not follow INPUT or another IF line: the player ignores it");
  return true;
}

// Lines the player ignores: a command or label that does not start in
// column 1, and MOUSE lines that are neither of its two commands.
void CheckIgnoredLine(ScriptCheck& c) {
  std::string_view rest = c.line;
  const bool mark = rest.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  if (mark) rest.remove_prefix(kByteOrderMark.size());
  size_t blanks = 0;
  while (blanks < rest.size() && IsBlank(rest[blanks])) ++blanks;
  rest.remove_prefix(blanks);
  if (!mark && blanks == 0) {
    if (rest.substr(0, 5) == "MOUSE") {
      Warn(c, "only \"MOUSE ON\" and \"MOUSE OFF\", with one blank, are commands: the player ignores this line");
    }
    return;
  }
  const KeywordEntry* entry = FirstKeywordOf(rest);
  std::string what = entry ? std::string(entry->keyword) : IsChoiceLine(rest) ? "IF" : "";
  if (what.empty() && !IsLabelLine(rest)) return;
  std::string before = mark ? "the line starts with a byte-order mark (UTF-8 saved with a signature), so "
                            : "";
  if (what.empty()) {
    Warn(c, before + "the label does not start in column 1: the player does not take this line as a label");
  } else {
    Warn(c, before + what + " does not start in column 1: the player ignores this line");
  }
}

// Matching is by prefix: "ATTENTION" is an AT command.
void CheckKeywordEnd(ScriptCheck& c) {
  const size_t n = c.entry->keyword.size();
  if (n >= c.line.size() || !IsCapital(c.line[n])) return;
  std::string word = c.line.substr(0, c.line.find_first_of(" \t", n));
  Warn(c, "\"" + word + "\" is performed as " + std::string(c.entry->keyword) +
              ": the player takes a line that starts with a keyword's letters as that command");
}

void CheckLine(ScriptCheck& c) {
  c.line = c.written;
  UpperCaseOutsideQuotes(c.line);
  c.entry = nullptr;
  if (CheckChoiceBlock(c)) return;
  if (IsLabelLine(c.line)) return CheckLabel(c);
  c.entry = FirstKeywordOf(c.line);
  if (!c.entry) return CheckIgnoredLine(c);
  CheckKeywordEnd(c);
  if (c.entry->check) c.entry->check(c);
}

}  // namespace

std::string WithoutTrailingBlanks(const std::string& text) {
  return text.substr(0, text.find_last_not_of(" \t") + 1);
}

std::string Counted(size_t n, const char* thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string LooseLabel(const std::string& text) {
  std::string out = WithoutTrailingBlanks(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  }
  return out;
}

void Warn(ScriptCheck& c, const std::string& message) {
  c.findings.push_back({c.lineNumber, false, message});
}

void Fail(ScriptCheck& c, const std::string& message) {
  c.findings.push_back({c.lineNumber, true, message});
}

CheckReport CheckScript(Machine& m, const std::string& commandLine) {
  auto c = std::make_unique<ScriptCheck>();
  c->con = MakeConsole(m);
  CheckReport report;
  const std::string name = ScriptNameFromCommandLine(commandLine);
  m.dos.appendDir = ScriptDirectory(name);  // as the player looks for the show's files
  ScriptReader reader;
  if (!FileExists(c->con, name) || !OpenScript(m, reader, name)) {
    size_t first = commandLine.find_first_not_of(' ');
    report.script = first == std::string::npos ? name : commandLine.substr(first);
    report.findings.push_back(
        {0, true, "the script is not found: the player shows \"" + NotFoundMessage(name) + "\" and ends"});
    return report;
  }
  report.script = m.dos.files ? ResolveDosName(*m.dos.files, name) : name;
  if (uint64_t size = DosFileFacts(m.dos, name).size; size > kMaxCheckedScriptBytes) {
    CloseScript(m, reader);
    report.findings.push_back({0, true,
                               "the script is " + std::to_string(size) +
                                   " bytes, more than the 16 MiB the checker reads; it is not checked"});
    return report;
  }
  CollectLabels(c->labels, m, reader);
  OpenScript(m, reader, name);
  for (c->lineNumber = 1; ReadScriptLine(m, reader, c->written); ++c->lineNumber) CheckLine(*c);
  CloseScript(m, reader);
  report.findings = std::move(c->findings);
  return report;
}

bool HasErrors(const CheckReport& report) {
  for (const Finding& f : report.findings) {
    if (f.error) return true;
  }
  return false;
}

// Findings quote the script, which may hold any bytes: printed, its control
// characters are shown escaped.
std::string FormatFinding(const std::string& script, const Finding& finding) {
  std::string where = finding.line > 0 ? script + ":" + std::to_string(finding.line) : script;
  return EscapeControls(where + (finding.error ? ": error: " : ": warning: ") + finding.message);
}

int RunScriptCheck(Machine& m, const std::string& commandLine, std::ostream& out) {
  CheckReport report = CheckScript(m, commandLine);
  for (const Finding& f : report.findings) out << FormatFinding(report.script, f) << '\n';
  return HasErrors(report) ? 1 : 0;
}

}  // namespace pav
