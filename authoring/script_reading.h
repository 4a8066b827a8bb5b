// SPDX-License-Identifier: MIT
// Reading a script file for the editor, and telling what is not one.
//
// Lines are read as the player reads them (CR LF, LF or a lone CR end a
// line), up to the number the editor has room for; the lines past them
// are counted, so that a long file is never cut in silence.  A file the
// editor cannot hold is refused whole before anything is taken from it:
// one whose first bytes show a show package (any ZIP file), a screen file
// or a screen library, or that is mostly control characters, and one with
// a line longer than the editor takes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace pav {

struct ScriptFileRead {
  enum Outcome { Read, CannotOpen, ReadError, NotAScript, LineTooLong } outcome = Read;
  std::vector<std::string> lines;  // the lines taken, at most the number asked for
  long fileLines = 0;              // the file's lines, but for empty ones at its end past the room
  std::string kind;                // NotAScript: what the file is ("a screen file")
  long longLine = 0;               // LineTooLong: its number
};

// Reads the file; `room` is how many lines may be taken.
ScriptFileRead ReadScriptFile(Machine& m, const std::string& name, int room);

// What a file is by its first bytes when it is no script: "" for a script.
std::string NotAScriptKind(std::span<const uint8_t> head);

// The message the status line gives for a read that took nothing ("" for
// one that was read).
std::string ReadFailureText(const ScriptFileRead& read);

}  // namespace pav
