// SPDX-License-Identifier: MIT
// The editor files under editors/: Vim loads the syntax file for a .SPT
// file and colours a script the way the player reads it, and its :make
// puts pavply --check's findings into the quickfix list; the TextMate
// grammar parses, its expressions compile, and its first matching rule
// gives each kind of line its scope.  Both name exactly the keywords of
// the player's table: their keyword lists are made from it, and written
// again with PAV_REGENERATE=1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "player/interpreter.h"
#include "tests/file_part_testing.h"
#include "tests/shell_testing.h"

namespace pav {
namespace {

namespace fs = std::filesystem;
using namespace shelltest;

const fs::path kEditors = fs::path(PAV_SOURCE_DIR) / "editors";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> TableKeywords() {
  std::vector<std::string> words;
  for (const KeywordEntry& e : KeywordTable()) words.emplace_back(e.keyword);
  return words;
}

// The alternatives of the first \%(...\) group after `start` in a Vim
// pattern.
std::vector<std::string> VimAlternatives(const std::string& line, const std::string& start) {
  size_t from = line.find(start);
  if (from == std::string::npos) return {};
  from += start.size();
  std::string group = line.substr(from, line.find("\\)", from) - from);
  std::vector<std::string> words;
  for (size_t at = 0;;) {
    size_t bar = group.find("\\|", at);
    words.push_back(group.substr(at, bar - at));
    if (bar == std::string::npos) return words;
    at = bar + 2;
  }
}

std::string Alternatives(const std::vector<std::string>& words, const std::string& bar) {
  std::string joined;
  for (const std::string& w : words) joined += (joined.empty() ? "" : bar) + w;
  return joined;
}

// The keyword lists of both files, in the table's order: every command,
// and for the lines not in column 1 a label's colon and IF too.
TEST(EditorFiles, KeywordListsAreMadeFromTheTable) {
  using filepart::ExpectFilePart;
  const std::string vim = (kEditors / "vim" / "syntax" / "pavolin.vim").string();
  const std::string grammar = (kEditors / "vscode" / "syntaxes" / "pavolin.tmLanguage.json").string();
  const std::vector<std::string> words = TableKeywords();
  ExpectFilePart(vim, "syn match pavolinCommand /^\\%(", "\\)/", Alternatives(words, "\\|"));
  ExpectFilePart(vim, "syn match pavolinIndented /^\\s\\+\\%(", "\\)", ":\\|IF\\|" + Alternatives(words, "\\|"));
  ExpectFilePart(grammar, "\"begin\": \"^(?i:(", "))", Alternatives(words, "|"));
  ExpectFilePart(grammar, "\"match\": \"^[ \\\\t]+(?i:(", "))", "?::|IF|" + Alternatives(words, "|"));
}

TEST(EditorFiles, VimSyntaxNamesTheKeywordTable) {
  std::ifstream in(kEditors / "vim" / "syntax" / "pavolin.vim");
  std::string command, indented;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("syn match pavolinCommand ", 0) == 0) command = line;
    if (line.rfind("syn match pavolinIndented ", 0) == 0) indented = line;
  }
  EXPECT_EQ(VimAlternatives(command, "/^\\%("), TableKeywords());
  std::vector<std::string> expected = {":", "IF"};
  for (const std::string& k : TableKeywords()) expected.push_back(k);
  EXPECT_EQ(VimAlternatives(indented, "\\s\\+\\%("), expected);
}

TEST(EditorFiles, VimColoursAScriptAndMakeFillsTheQuickfixList) {
  if (!Have("vim")) GTEST_SKIP() << "vim is not installed";
  ScratchDir dir("paveditors");
  ASSERT_FALSE(dir.path.empty());
  const fs::path script = dir.path / "Show.spt";
  std::ofstream(script, std::ios::binary) << "' a comment\r\nDELAY 120\r\n  CLS\r\n:MENU \r\n"
                                             "print \"Hi\"\r\nINPUT\r\nIF A :MENU\r\n";
  const fs::path result = dir.path / "result.txt";
  // Each entry: the syntax group at (line, column).
  const char* probes =
      "[&filetype, synIDattr(synID(1,3,1),'name'), synIDattr(synID(2,1,1),'name'), "
      "synIDattr(synID(2,8,1),'name'), synIDattr(synID(3,3,1),'name'), synIDattr(synID(4,2,1),'name'), "
      "synIDattr(synID(4,6,1),'name'), synIDattr(synID(5,1,1),'name'), synIDattr(synID(5,8,1),'name'), "
      "synIDattr(synID(7,1,1),'name'), synIDattr(synID(7,7,1),'name')]";
  std::string command = "PATH='" PAV_BINARY_DIR "':\"$PATH\" vim -u NONE -N -i NONE -es "
                        "--cmd 'set rtp^=" + (kEditors / "vim").string() + "' "
                        "-c 'filetype plugin on' -c 'syntax on' -c 'edit " + script.string() + "' "
                        "-c \"let r = " + probes + "\" "
                        "-c 'silent make' "
                        "-c \"call extend(r, map(getqflist(), 'v:val.lnum . \\\" \\\" . v:val.type . \\\" \\\" . "
                        "bufname(v:val.bufnr)'))\" "
                        "-c 'call writefile(r, \"" + result.string() + "\")' -c 'qa!' </dev/null 2>&1";
  Output vim = RunShell(command);
  std::ifstream in(result);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> got = Lines(text.str());
  const std::vector<std::string> expected = {
      "pavolin",         "pavolinComment",  "pavolinCommand", "pavolinNumber",
      "pavolinIndented", "pavolinLabel",    "pavolinTrailing", "pavolinCommand",
      "pavolinString",   "pavolinJump",     "pavolinTarget",
      "2 w " + script.string(),  // DELAY 120 reads 12
      "3 w " + script.string(),  // CLS not in column 1
      "4 w " + script.string(),  // the label's trailing blank
      "7 w " + script.string(),  // ":MENU" is not ":MENU "
  };
  EXPECT_EQ(got, expected) << vim.text;
}

// The grammar as an editor of the VS Code family reads it: the extension's
// package names the grammar's file and scope, every expression compiles,
// and the first top-level rule matching a line gives the scope listed.
TEST(EditorFiles, TextMateGrammarParsesAndScopesEachKindOfLine) {
  if (!Have("python3")) GTEST_SKIP() << "python3 is not installed";
  const char* program = R"PY(
import json, re, sys
root = sys.argv[1]
package = json.load(open(root + "/package.json"))
grammar_entry = package["contributes"]["grammars"][0]
grammar = json.load(open(root + "/" + grammar_entry["path"]))
assert grammar["scopeName"] == grammar_entry["scopeName"]
assert package["contributes"]["languages"][0]["id"] == grammar_entry["language"]
def expressions(node):
    if isinstance(node, dict):
        for key, value in node.items():
            if key in ("match", "begin", "end", "regexp") and isinstance(value, str):
                yield value
            else:
                yield from expressions(value)
    elif isinstance(node, list):
        for value in node:
            yield from expressions(value)
for e in list(expressions(grammar)) + list(expressions(package["contributes"]["problemMatchers"])):
    re.compile(e)
repository = grammar["repository"]
begin = repository["command"]["begin"]
print("keywords " + "|".join(begin[len("^(?i:("):-len("))")].split("|")))
def scope(rule):
    return rule.get("name") or rule.get("captures", rule.get("beginCaptures", {})).get("1", {}).get("name")
for line in sys.argv[2:]:
    for pattern in grammar["patterns"]:
        rule = repository[pattern["include"][1:]]
        found = re.match(rule.get("match") or rule["begin"], line)
        if found:
            print(scope(rule))
            break
matcher = re.compile(package["contributes"]["problemMatchers"][0]["pattern"]["regexp"])
print(" ".join(matcher.match("dir/SHOW.SPT:12: warning: it waits 12 seconds").groups()))
)PY";
  const char* samples[] = {"LOAD TITLE.SCR 12", "print \"Hi\"", ":MENU", "RETURN :MENU", "IF A :MENU",
                           "  CLS", "' a comment", "REM LOAD X.SCR 1"};
  std::string command = "python3 -c '" + std::string(program) + "' '" + (kEditors / "vscode").string() + "'";
  for (const char* s : samples) command += " " + Quote(s);
  Output python = RunShell(command + " 2>&1");
  ASSERT_EQ(python.status, 0) << python.text;
  std::string keywords;
  for (const std::string& k : TableKeywords()) keywords += (keywords.empty() ? "" : "|") + k;
  const std::vector<std::string> expected = {
      "keywords " + keywords,
      "keyword.other.command.pavolin",
      "keyword.other.command.pavolin",
      "entity.name.label.pavolin",
      "keyword.control.pavolin",
      "keyword.control.pavolin",
      "invalid.illegal.not-in-column-1.pavolin",
      "comment.line.pavolin",
      "comment.line.pavolin",
      "dir/SHOW.SPT 12 warning it waits 12 seconds",
  };
  EXPECT_EQ(Lines(python.text), expected);
}

}  // namespace
}  // namespace pav
