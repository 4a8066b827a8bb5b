// SPDX-License-Identifier: MIT
// The script file being played, read one line at a time.
//
// The player never holds the script in memory: its reader is a DOS handle
// and a small read-ahead buffer.  A tool that has the script's bytes
// already (the packager) reads them with the same line rules.  Lines end at CR LF, LF or a lone CR; the line end is
// not part of the line.  A line longer than kMaxScriptLine is cut there and
// the rest of it, up to its line end, is skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace pav {

inline constexpr size_t kMaxScriptLine = 65536;

struct ScriptReader {
  int handle = -1;  // -1: nothing more to read than the buffer holds
  std::vector<char> buffer;
  size_t pos = 0, end = 0;  // unread bytes are buffer[pos, end)
  uint64_t base = 0;        // where buffer[0] is in the script
  // The furthest any line was read to since the reader was made: a line
  // beyond it is new work, one read again after a jump is not.
  uint64_t furthest = 0;
  bool failed = false;      // a read failed: the script ends there
};

// A reader over a script held in memory.
ScriptReader ScriptTextReader(std::string_view text);

// Opens the script at its first line (closing any earlier handle); false
// when it cannot be opened.
bool OpenScript(Machine& m, ScriptReader& reader, const std::string& name);
void CloseScript(Machine& m, ScriptReader& reader);
// Where the next line begins, in bytes from the script's start.
uint64_t ScriptPosition(const ScriptReader& reader);
// Goes on reading from a byte of the script (the start of a line); false
// when the script cannot be read there.  The bytes of the read-ahead
// buffer are taken to be the file's still: the caller knows the file has
// not changed.
bool SeekScript(Machine& m, ScriptReader& reader, uint64_t position);
// True when no byte is left (or the script is not open).
bool ScriptAtEnd(Machine& m, ScriptReader& reader);
// Reads the next line; false at the end of the script.
bool ReadScriptLine(Machine& m, ScriptReader& reader, std::string& line);
// The same for a reader made by ScriptTextReader.
bool ReadScriptLine(ScriptReader& reader, std::string& line);
// The number (from 1) of the line that ends where the script is read to
// now, counted on a reader of its own; 0 when the script is not open.
uint64_t ScriptLineNumber(Machine& m, const ScriptReader& reader, const std::string& name);

}  // namespace pav
