// The script file being played, read one line at a time.
//
// The script is never held in memory: a reader is a DOS handle and a small
// read-ahead buffer.  Lines end at CR LF, LF or a lone CR; the line end is
// not part of the line.  A line longer than kMaxScriptLine is cut there and
// the rest of it, up to its line end, is skipped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace pav {

inline constexpr size_t kMaxScriptLine = 65536;

struct ScriptReader {
  int handle = -1;
  std::vector<char> buffer;
  size_t pos = 0, end = 0;  // unread bytes are buffer[pos, end)
};

// Opens the script at its first line (closing any earlier handle); false
// when it cannot be opened.
bool OpenScript(Machine& m, ScriptReader& reader, const std::string& name);
void CloseScript(Machine& m, ScriptReader& reader);
// True when no byte is left (or the script is not open).
bool ScriptAtEnd(Machine& m, ScriptReader& reader);
// Reads the next line; false at the end of the script.
bool ReadScriptLine(Machine& m, ScriptReader& reader, std::string& line);

}  // namespace pav
