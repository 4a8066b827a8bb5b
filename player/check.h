// SPDX-License-Identifier: MIT
// The script checker (pavply --check): reads a script as the player reads
// it, with the player's own line reader, upper-casing, keyword table,
// argument forms and file rules, without playing it.  It reports what would
// stop the show (errors) and what silently does something else than it
// seems to (warnings), one finding a line in the form compilers use, each
// message saying what the player will do.
//
// The checker reads the script from top to bottom in file order; where the
// meaning of a line depends on the show's path (which library is open,
// whether a RETURN applies), it takes the lines above it in the file.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/console.h"
#include "player/interpreter.h"

namespace pav {

// The largest script the checker reads, as large as a package's script
// may be: it keeps every label line and every finding, so a script of
// gigabytes would take as much memory.  The player itself reads a script
// of any size a line at a time.
inline constexpr uint64_t kMaxCheckedScriptBytes = 16u << 20;

struct Finding {
  int line = 0;  // 1-based; 0 for the script as a whole
  bool error = false;
  std::string message;
};

struct CheckReport {
  std::string script;  // the script's path as the file rules found it
  std::vector<Finding> findings;
};

struct ScriptLabel {
  int line = 0;
  std::string text;  // as written: jumps compare with this
};

// The script's label lines, grouped by their loose form (capitals, no
// trailing blanks): a jump's target is among its group when it is there at
// all, and the rest of the group are its near misses.
struct ScriptLabels {
  std::vector<ScriptLabel> lines;
  std::unordered_map<std::string, std::vector<size_t>> loose;
};
std::string LooseLabel(const std::string& text);
std::string WithoutTrailingBlanks(const std::string& text);
// "1 blank", "2 blanks".
std::string Counted(size_t n, const char* thing);

// The library of the last OPEN above the line being checked.
struct CheckedLibrary {
  bool open = false;  // an OPEN above
  bool read = false;  // its file was found and its index read
  std::string name;
  int line = 0;
  std::vector<uint16_t> index;
};

// Where the line stands to an INPUT's choice lines.
enum class ChoiceBlock { None, AfterInput, InBlock };

struct ScriptCheck {
  Console con;  // the player's own file services
  ScriptLabels labels;
  int lineNumber = 0;
  std::string written;  // the line as in the file
  std::string line;     // as the line loop reads it: upper-cased outside quotes
  const KeywordEntry* entry = nullptr;
  ChoiceBlock choice = ChoiceBlock::None;
  CheckedLibrary library;
  bool entryNamed = false;  // a SHOW with a blank above, so SHOW alone repeats it
  std::vector<Finding> findings;
};

// Checks the script the command line names (as pavply would play it).
CheckReport CheckScript(Machine& m, const std::string& commandLine);
bool HasErrors(const CheckReport& report);
// "SCRIPT:LINE: error: MESSAGE" ("SCRIPT: error: ..." without a line).
std::string FormatFinding(const std::string& script, const Finding& finding);
// pavply --check: prints the findings; 1 when there is an error, else 0.
int RunScriptCheck(Machine& m, const std::string& commandLine, std::ostream& out);

void Warn(ScriptCheck& c, const std::string& message);
void Fail(ScriptCheck& c, const std::string& message);

// The checks of the keyword table's commands, and of the choice lines
// that INPUT reads.
void CheckInput(ScriptCheck& c);
void CheckChoiceLine(ScriptCheck& c);
void CheckReturn(ScriptCheck& c);
void CheckOpen(ScriptCheck& c);
void CheckLoad(ScriptCheck& c);
void CheckShow(ScriptCheck& c);
void CheckClr(ScriptCheck& c);
void CheckColor(ScriptCheck& c);
void CheckAt(ScriptCheck& c);
void CheckBat(ScriptCheck& c);
void CheckPaint(ScriptCheck& c);
void CheckBox(ScriptCheck& c);
void CheckBorder(ScriptCheck& c);
void CheckDelay(ScriptCheck& c);
void CheckShake(ScriptCheck& c);
void CheckPrint(ScriptCheck& c);
void CheckBprnt(ScriptCheck& c);
void CheckCrawl(ScriptCheck& c);
void CheckType(ScriptCheck& c);
void CheckRun(ScriptCheck& c);

}  // namespace pav
