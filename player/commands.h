// SPDX-License-Identifier: MIT
// The script commands, one function each, and the services they share:
// argument forms, stopping the show, jumps.  The keyword table that maps a
// line to its command is in interpreter.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "player/state.h"

namespace pav {

// --- stopping ----------------------------------------------------------------
// STOP, the script's end and Escape: colour 7 on 0, border 0, cursor on,
// cleared screen, the run ends with status 0.
[[noreturn]] void StopShow(Player& p);
// "SCRIPT ERROR" and the not-found message: colour 7 on 0, border 0,
// cleared screen, the message at the top left, cursor on, status 1.
[[noreturn]] void ErrorStop(Player& p, const std::string& message);
std::string NotFoundMessage(const std::string& name);
// Escape pressed while the show runs: the show stops as by STOP, and the
// run ends even when it follows its files.
[[noreturn]] void EscapeStop(Player& p);
// The key ReadKey gave is Escape.
bool IsEscape(const std::string& key);

// --- argument forms ------------------------------------------------------------
// The numeric value of a text: blanks skipped anywhere, sign, digits, point,
// exponent; rounded half to even and saturated to 16 bits; 0 without digits.
int16_t NumericValue(std::string_view text);
// The value of the text from column k (1-based) to the end of the line.
int16_t ValueFromColumn(const std::string& line, int k);
// The value of exactly columns k and k + 1.
int16_t ValueOfColumns(const std::string& line, int k);
// Comma list: the first number from the two characters before the first
// comma, then the texts between commas; missing numbers are 0.
void CommaList(const std::string& line, int16_t* values, int count);
// Quoted text: from column k to the last character but one.
std::string QuotedText(const std::string& line, int k);
// The numeric value before rounding (for SOUND's k + 5).
double NumericReal(std::string_view text);
// False when the text has no digits (its value is then 0).
bool HasNumericValue(std::string_view text);

// --- where the commands find their arguments -------------------------------------
// Each command's columns and numbers are its entry's in the keyword table
// (ColumnOf, NumbersOf: player/keyword_table.h).  IF lines are no command
// of the table: their key is in column 4 (IF k :LABEL).
inline constexpr int kChoiceKeyColumn = 4;

// LOAD and SHOW: the text from the name column split at its first blank;
// separated is false when there is no blank (then effectText is empty).
struct NameAndEffect {
  std::string name;
  bool separated = false;
  std::string effectText;
};
NameAndEffect SplitNameAndEffect(const std::string& line);
// IF and RETURN: the text from the first colon to the end; empty without one.
std::string JumpTarget(const std::string& line);
// A label line begins with a colon; a choice line with IF (as written).
bool IsLabelLine(std::string_view line);
bool IsChoiceLine(std::string_view line);

// --- reading the script and jumping ----------------------------------------------
// Reads the next line as written, keeping the label index; false at the end.
bool ReadShowLine(Player& p, std::string& line);
// The next line of the script as written; at the end the show stops (a
// jump or INPUT that needs a line beyond the last one ends like the script).
std::string NextLineOrStop(Player& p);
// Closes the script and opens it again at its first line (false when it
// cannot be opened); the label index is kept only while the file is as it
// was when the index was begun.
bool OpenShowScript(Player& p);
void ReopenScript(Player& p);
// Label bookkeeping: a label line passed by the line loop, and one read
// while a jump searches.
void NoteLabelPassed(InterpreterState& s, const std::string& label);
void NoteLabelSearched(InterpreterState& s, const std::string& label);
// Reads from the top, keeping the label fields, until a line equals target;
// true when found (the script then stands after it).  When not found the
// script has been reopened at its first line.
bool SearchForLine(Player& p, const std::string& target);
// A jump: after the target the next line goes into the line variable; when
// the target is missing, the script's first line does.  True when found.
bool JumpToLabel(Player& p, const std::string& target);
// Navigation from WAIT and INPUT by a button or an extended key.
void Navigate(Player& p, const std::string& key, int button);
void NavigateHome(Player& p);
void NavigateForward(Player& p);
void NavigateBack(Player& p);

// --- what a line names outside the script ----------------------------------------------
// The screen file of a LOAD line; false when no blank follows the name (the
// line is a script error).
bool LoadFileName(const std::string& line, std::string& name);
// The library of an OPEN line: ".LBR" added to a name without a full stop.
bool LibraryFileName(const std::string& line, std::string& name);
// The command line of a RUN line, from column 4 with its blank.
bool RunCommandText(const std::string& line, std::string& text);

// --- restarts and live reload ---------------------------------------------------------
// The screen store emptied and the script opened at its first line (the
// show stops when it is missing): the start, LOOP.
void RestartShow(Player& p);
// After an edit: the show starts again from the last label it passed (from
// its first line when it passed none), as LOOP would start it, with an open
// library read again.
void ResumeAfterEdit(Player& p);
// After a restart: the script goes on after the label line (compared as
// written, then in any case); a label that is not there leaves it at its
// top, with no label passed.
void GoOnAfterLabel(Player& p, const std::string& label);
// After the show ended by itself: its last screen stays until an edit
// (the host throws FilesChanged) or Escape, which ends the run with status.
[[noreturn]] void AwaitEdit(Player& p, int status);

// --- the screen store (LOAD, CLR) ----------------------------------------------------
void CommandLoad(Player& p);
void CommandClr(Player& p);

// --- text and drawing ----------------------------------------------------------------
void CommandColor(Player& p);
void CommandAt(Player& p);
void CommandCls(Player& p);
void CommandPrint(Player& p);
void CommandPaint(Player& p);
void CommandBox(Player& p);
void CommandBorder(Player& p);

// --- waiting, input and branching ----------------------------------------------------
void CommandInput(Player& p);
void CommandWait(Player& p);
void CommandPause(Player& p);
void CommandDelay(Player& p);
void CommandReturn(Player& p);
void CommandMouseOn(Player& p);
void CommandMouseOff(Player& p);
void CommandRun(Player& p);
void CommandLoop(Player& p);
void CommandStop(Player& p);

// --- commands of the later families --------------------------------------------
void CommandOpen(Player& p);
void CommandShow(Player& p);
void CommandBat(Player& p);
void CommandBchr(Player& p);
void CommandBwid(Player& p);
void CommandBcol(Player& p);
void CommandBprnt(Player& p);
void CommandSound(Player& p);
void CommandShake(Player& p);
void CommandCrawl(Player& p);
void CommandType(Player& p);

}  // namespace pav
