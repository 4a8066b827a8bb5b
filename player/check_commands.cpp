// SPDX-License-Identifier: MIT
// The checks of the script commands.  Each reads its line with the same
// argument form the command uses and compares what the player reads with
// what the line seems to say: the number as written after the keyword, the
// file the file rules find, the label a jump can reach, the text between
// the quotes.
#include <algorithm>

#include "player/check.h"
#include "player/commands.h"
#include "player/keyword_table.h"
#include "player/effects/effects.h"
#include "player/library.h"

namespace pav {

namespace {

// Reads each command line twice, once with the player's own argument functions and once as its
// author seems to have meant it, and adds a finding where the two disagree. Fail is for lines that
// stop the show, Warn for the rest. The keyword checks need c.entry and c.line set by the walk.
// They must run in file order, because INPUT marks the next line as a choice line, and OPEN and
// SHOW leave the library state that later SHOW lines are judged by.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Text of blanks alone must return early, since substr throws when its start is npos.
std::string Trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Needs c.entry, so it works only in checks reached through the keyword table; for a choice line
// the entry is null.
std::string Keyword(const ScriptCheck& c) { return std::string(c.entry->keyword); }

// The text of the number as the author wrote it: from after the keyword
// (and any letters glued to it) up to `end`.
std::string_view WrittenNumber(const ScriptCheck& c, size_t end = std::string::npos) {
  // Capitals right after the keyword are skipped because matching is by prefix: in "DELAYS 5" the
  // number starts after the S.
  size_t from = std::min(c.entry->keyword.size(), c.line.size());
  while (from < c.line.size() && c.line[from] >= 'A' && c.line[from] <= 'Z') ++from;
  // For "AT 5,10" the text starts at index 2 and the comma is at 4, giving " 5". The inner min
  // keeps the unsigned subtraction from wrapping if end lies before the start.
  return std::string_view(c.line).substr(from, end == std::string::npos ? end : end - std::min(end, from));
}

// A number read from fixed columns that differs from the one written.
void CheckReadNumber(ScriptCheck& c, int read, const std::string& columns, const std::string& does) {
  std::string_view written = WrittenNumber(c);
  // Values are compared, not spellings, so "05" and "5" agree. "DELAY 100" is written as 100 but
  // read as 10 and gets the warning.
  if (NumericValue(written) == read) return;
  Warn(c, Quoted(Trimmed(written)) + " is read as " + std::to_string(read) + " (" + columns + "): the player " +
              does);
}

void CheckCommaList(ScriptCheck& c, int count) {
  // CommaList fills exactly count places, and values[0] is read below, so count must be at least
  // 1.
  std::vector<int16_t> values(size_t(count), 0);
  CommaList(c.line, values.data(), count);
  std::string used;
  for (int16_t v : values) used += (used.empty() ? "" : ",") + std::to_string(v);
  const size_t commas = size_t(std::count(c.line.begin(), c.line.end(), ','));
  // Too few commas are reported, extra ones are not. "BOX 5,10,10" has 2 of the 4 commas needed,
  // and the player uses 5,10,10,0,0.
  if (commas < size_t(count - 1)) {
    Warn(c, Keyword(c) + " takes " + std::to_string(count) + " numbers with commas between them: with " +
                Counted(commas, "comma") + " the player uses " + used);
    return;
  }
  // For the lists of two or more numbers a comma is certain to exist here, so the written text
  // ends before it. "AT 123,4" is written as 123 but read as 23.
  std::string_view written = WrittenNumber(c, c.line.find(','));
  if (NumericValue(written) == values[0]) return;
  Warn(c, Quoted(Trimmed(written)) + " is read as " + std::to_string(values[0]) +
              " (only the two characters before the first comma count): the player uses " + used);
}

// Effect numbers outside 1 to 29 act as Instant On; 0 is the usual way to
// ask for it.
void CheckEffect(ScriptCheck& c, const std::string& text, const std::string& shows, bool numberNeeded) {
  const std::string instant = " at once (" + std::string(EffectName(1)) + ")";
  // A missing number and a written 0 both read as 0, so the text itself has to be asked first.
  // LOAD and SHOW need a number; CLR may stand alone.
  if (!HasNumericValue(text)) {
    if (numberNeeded) Warn(c, "no effect number after the name: the player reads 0 and " + shows + instant);
    return;
  }
  const int effect = NumericValue(text);
  if (effect >= 0 && effect <= kEffectCount) return;
  Warn(c, "effect " + std::to_string(effect) + " is outside 0 to " + std::to_string(kEffectCount) +
              ": the player " + shows + instant);
}

// Builds the text only. The closing message comes from NotFoundMessage, so the finding quotes what
// the player will show.
std::string NotFound(const std::string& what, const std::string& name, const std::string& note) {
  return what + " " + Quoted(name) + " is not found" + note + ": the player stops the show here with " +
         Quoted(NotFoundMessage(name));
}

// The text between the quotes: from the column after the opening quote to
// the line's last character but one.
void CheckQuoted(ScriptCheck& c, int column, const std::string& does) {
  const std::string& line = c.line;
  // The column is where the text starts, counted from 1, so the quote before it has index column -
  // 2. For text from column 8 that is index 6, the seventh character.
  const size_t open = size_t(column - 2);
  const bool opens = line.size() > open && line[open] == '"';
  // The length test keeps a lone opening quote from also counting as the closing one: PRINT with a
  // single quote after its blank has 7 characters, fewer than 8.
  const bool closes = line.size() >= size_t(column) && line.back() == '"';
  if (opens && closes) return;
  std::string why;
  // A misplaced opening quote is reported first; the end of the line is explained only when the
  // opening is right.
  if (!opens) {
    why = "the opening quote must stand in column " + std::to_string(column - 1);
  } else {
    // Tells blanks after a closing quote from a missing quote. With the last quote at index 9 of a
    // 12-character line, 12 - 9 - 1 = 2 characters follow it.
    size_t last = line.find_last_not_of(" \t");
    why = last >= open + 1 && line[last] == '"'
              ? "the line goes on for " + Counted(line.size() - last - 1, "character") + " after the closing quote"
              : "the line does not end with a closing quote";
  }
  // Brackets make blanks at either end of the text visible in the finding.
  Warn(c, why + ": the player " + does + " [" + QuotedText(line, column) + "]");
}

// How a label differs from a jump target when only in case and trailing
// blanks: the number of ways (1 or 2; 0 when it differs in more) and how.
struct NearMiss {
  int ways = 0;
  std::string how;
};

// Both have the same loose form.
NearMiss CompareLabel(const std::string& target, const std::string& label) {
  // With the ends removed, two labels of one loose form can differ only in case. The caller has
  // already dealt with exact equality, so equal stems mean that the ends differ.
  const std::string t = WithoutTrailingBlanks(target), l = WithoutTrailingBlanks(label);
  const bool sameCase = t == l;
  // The lengths of the blank ends are compared: ":Menu " against ":MENU" has 1 and 0, so the
  // labels differ in two ways.
  const bool sameEnd = target.size() - t.size() == label.size() - l.size();
  if (sameCase) return {1, "in trailing blanks"};
  return sameEnd ? NearMiss{1, "in case"} : NearMiss{2, "in case and trailing blanks"};
}

// A jump compares every line with the target exactly; landing says what
// the player does when none is equal.
void CheckJumpTarget(ScriptCheck& c, const std::string& target, const std::string& landing,
                     const std::string& caseNote) {
  // The nearest miss: the first that differs in one way, else in both.
  const ScriptLabel* nearest = nullptr;
  NearMiss miss;
  // Equal texts have equal loose forms, so an exact match can only be in this group and no other
  // label needs a look.
  auto loose = c.labels.loose.find(LooseLabel(target));
  if (loose != c.labels.loose.end()) {
    for (size_t i : loose->second) {
      const ScriptLabel& label = c.labels.lines[i];
      // An exact match later in the group still clears the jump, so the loop must not stop at a
      // good near miss.
      if (label.text == target) return;
      NearMiss m = CompareLabel(target, label.text);
      // The group is in file order, and a tie keeps the earlier label, so the finding names the
      // first of the closest ones.
      if (nearest && m.ways >= miss.ways) continue;
      nearest = &label;
      miss = m;
    }
  }
  const std::string& how = miss.how;
  if (!nearest) {
    Warn(c, "no label line is " + Quoted(target) + ": the player " + landing);
    return;
  }
  // The case note is left out when only the blanks differ. This is decided by the wording
  // CompareLabel returns, so the two texts must be changed together.
  Warn(c, "no label line is exactly " + Quoted(target) + "; line " + std::to_string(nearest->line) + " " +
              Quoted(nearest->text) + " differs " + how + (how == "in trailing blanks" ? "" : caseNote) +
              ": the player does not find it and " + landing);
}

bool IsTunePlayer(std::string command) {
  command = WantedEntryName(command);
  // The suffixes are tried in turn and cut off, and the length test leaves at least one character
  // of the name.
  for (const char* suffix : {".EXE", ".COM"}) {
    if (command.size() > 4 && command.substr(command.size() - 4) == suffix) command.resize(command.size() - 4);
  }
  return command == "PAVTUN1" || command == "PAVTUN3";
}

}  // namespace

// --- waiting and branching ---------------------------------------------------------

void CheckInput(ScriptCheck& c) { c.choice = ChoiceBlock::AfterInput; }

// IF k :LABEL as INPUT reads it: as written, the key in column 4.
void CheckChoiceLine(ScriptCheck& c) {
  // Unlike the other checks, this one reads the line as written, because jumps from a choice line
  // compare the author's own letters.
  const std::string& line = c.written;
  const size_t keyAt = size_t(kChoiceKeyColumn - 1);
  const size_t first = line.find_first_not_of(" \t", 2);
  // Three cases are caught: nothing after IF, a first character outside column 4, and a colon
  // where the key should be. In "IF  Y :A" column 4 is blank, so the line answers to the Space bar
  // and not to Y.
  if (first == std::string::npos || first != keyAt || line[first] == ':') {
    std::string holds = keyAt >= line.size() ? "nothing"
                        : line[keyAt] == ' ' ? "a blank"
                                             : Quoted(line.substr(keyAt, 1));
    std::string chosen = keyAt >= line.size() ? "no key chooses this line"
                         : line[keyAt] == ' ' ? "the player takes this line on the Space bar" +
                                                    (first == std::string::npos ? std::string()
                                                                                : ", not on " + line.substr(first, 1))
                                              : "the player takes this line on the " + line.substr(keyAt, 1) + " key";
    Warn(c, "the choice key must stand in column 4, which holds " + holds + ": " + chosen);
  }
  std::string target = JumpTarget(line);
  // A choice line without a colon has no target to look for and gets no finding here.
  if (!target.empty()) CheckJumpTarget(c, target, "jumps to the script's first line", "");
}

void CheckReturn(ScriptCheck& c) {
  // The target is taken from the line in capitals, so "RETURN :menu" looks for ":MENU", and a
  // label written ":menu" is only a near miss.
  std::string target = JumpTarget(c.line);
  if (target.empty()) {
    Warn(c, "RETURN names no label (no colon): the player does not jump");
    return;
  }
  // The note is given only when the capitals changed the target, since otherwise they do not
  // explain the miss.
  std::string note = target != JumpTarget(c.written) ? " (the player reads RETURN lines in capitals)" : "";
  CheckJumpTarget(c, target, "goes back to the top of the script and on from its second line", note);
}

void CheckDelay(ScriptCheck& c) {
  const int n = ValueOfColumns(c.line, ColumnOf("DELAY"));
  // The cast to size_t is made only for n above 0; a negative number would turn into a huge count.
  CheckReadNumber(c, n, "DELAY reads columns 7-8 only",
                  n > 0 ? "waits " + Counted(size_t(n), "second") : "does not wait");
}

void CheckRun(ScriptCheck& c) {
  std::string command;
  RunCommandText(c.line, command);
  command = Trimmed(command);
  // The tune players pass silently. Any other command is reported even when it is well formed,
  // because playing the script starts an outside program.
  if (IsTunePlayer(command)) return;
  Warn(c, "RUN starts a program: the player has the command interpreter run " + Quoted(command) +
              " and waits for it (pavply --no-run skips RUN lines)");
}

// --- the screen store and libraries ----------------------------------------------

void CheckLoad(ScriptCheck& c) {
  NameAndEffect arguments = SplitNameAndEffect(c.line);
  // Without the blank there is no effect text to judge, so this ends the check before the file is
  // looked for.
  if (!arguments.separated) {
    Fail(c, "LOAD needs a blank and an effect number after the file name: the player stops the show here "
            "with \"SCRIPT ERROR\"");
    return;
  }
  if (!FileExists(c.con, arguments.name)) {
    // The name ends at its first blank, so a second blank after LOAD leaves it empty and pushes
    // the real name into the effect text. The note explains that case.
    Fail(c, NotFound("the screen file", arguments.name,
                     arguments.name.empty() ? " (LOAD takes exactly one blank before the name)" : ""));
    return;
  }
  CheckEffect(c, arguments.effectText, "shows the screen", true);
}

void CheckClr(ScriptCheck& c) {
  // The start is held to the line's length because substr throws beyond it, and a bare CLR may be
  // shorter than its argument column.
  std::string text = c.line.substr(std::min(c.line.size(), size_t(ColumnOf("CLR") - 1)));
  CheckEffect(c, text, "blanks the screen", false);
}

void CheckOpen(ScriptCheck& c) {
  CheckedLibrary& library = c.library;
  // Everything known of the previous library is dropped first, so that later SHOW lines are not
  // judged by an old index when this OPEN fails.
  library = CheckedLibrary{};
  // Set before the file is looked for: after a missing library, a SHOW below should not also claim
  // that there is no OPEN above it.
  library.open = true;
  LibraryFileName(c.line, library.name);
  library.line = c.lineNumber;
  if (!FileExists(c.con, library.name)) {
    bool blanks = library.name.find(' ') != std::string::npos;
    Fail(c, NotFound("the screen library", library.name,
                     blanks ? " (the name is the whole rest of the line, blanks included)" : ""));
    return;
  }
  library.read = true;
  library.index = ReadLibraryIndex(c.con, library.name);
}

void CheckShow(ScriptCheck& c) {
  if (!c.library.open) {
    Warn(c, "no OPEN above this SHOW: the player ignores SHOW lines until a library is open");
    return;
  }
  // SHOW is split by the same function as LOAD, which takes its start column from LOAD's entry.
  NameAndEffect arguments = SplitNameAndEffect(c.line);
  if (!arguments.separated) {
    if (arguments.name.empty()) return;  // SHOW alone repeats the last entry
    Warn(c, "no blank and effect number after the name: the player ignores " + Quoted(arguments.name) +
                (c.entryNamed ? " and shows the last SHOW's entry again" : " and shows nothing"));
    return;
  }
  // Noted before the entry is looked up, so a name the library lacks still counts as the last
  // SHOW's entry.
  c.entryNamed = true;
  CheckEffect(c, arguments.effectText, "shows the entry", true);
  std::string wanted = WantedEntryName(arguments.name);
  // The effect number has been checked by now. The entry cannot be, as the index was not read, and
  // the failed OPEN already has its own finding.
  if (!c.library.read) return;
  if (wanted.empty()) {
    Warn(c, "SHOW names no entry: the player shows nothing here");
    return;
  }
  std::vector<uint8_t> packed;
  LibraryWindow window;
  // 0 stands for no match, so it must be ruled out before the number is used to find the entry's
  // window.
  int entry = FindLibraryEntry(c.library.index, wanted);
  std::string library = c.library.name + " (opened on line " + std::to_string(c.library.line) + ")";
  if (entry == 0) {
    Warn(c, "the library " + library + " holds no entry " + Quoted(wanted) + ": the player shows nothing here");
  } else if (!EntryWindow(c.library.index, entry, packed, window)) {
    Warn(c, "the entry " + Quoted(wanted) + " of the library " + library +
                " does not lie on the 25-row screen: the player shows nothing here");
  }
}

// --- text and drawing ------------------------------------------------------------

void CheckColor(ScriptCheck& c) {
  // A comma anywhere selects the list form; without one the line holds a single attribute.
  if (c.line.find(',') != std::string::npos) return CheckCommaList(c, NumbersOf("COLOR"));
  const int a = ValueFromColumn(c.line, ColumnOf("COLOR"));
  CheckReadNumber(c, a, "COLOR reads one number from column 7", "uses the attribute " + std::to_string(a));
}

// The count comes from the keyword table, so a change to a command's entry there reaches its check
// as well.
void CheckAt(ScriptCheck& c) { CheckCommaList(c, NumbersOf("AT")); }
void CheckBat(ScriptCheck& c) { CheckCommaList(c, NumbersOf("BAT")); }
void CheckPaint(ScriptCheck& c) { CheckCommaList(c, NumbersOf("PAINT")); }
void CheckBox(ScriptCheck& c) { CheckCommaList(c, NumbersOf("BOX")); }

void CheckBorder(ScriptCheck& c) {
  const int n = ValueFromColumn(c.line, ColumnOf("BORDER"));
  // Style 0 is reported as 1, the frame drawn for it.
  CheckReadNumber(c, n, "BORDER reads from column 8", "draws frame style " + std::to_string(n == 0 ? 1 : n));
}

void CheckShake(ScriptCheck& c) {
  const int n = ValueOfColumns(c.line, ColumnOf("SHAKE"));
  // The count is one more than the number: 0 shakes once and 3 shakes four times, while a negative
  // number does nothing.
  std::string does = n < 0 ? "does not shake the screen"
                     : n == 0 ? "shakes the screen once"
                              : "shakes the screen " + std::to_string(n + 1) + " times";
  CheckReadNumber(c, n, "SHAKE reads columns 7-8 only", does);
}

// The four text commands differ only in their text column and in the verb that completes the
// warning.
void CheckPrint(ScriptCheck& c) { CheckQuoted(c, ColumnOf("PRINT"), "prints"); }
void CheckBprnt(ScriptCheck& c) { CheckQuoted(c, ColumnOf("BPRNT"), "writes in big letters"); }
void CheckCrawl(ScriptCheck& c) { CheckQuoted(c, ColumnOf("CRAWL"), "crawls"); }
void CheckType(ScriptCheck& c) { CheckQuoted(c, ColumnOf("TYPE"), "types"); }

}  // namespace pav
