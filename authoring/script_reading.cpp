// SPDX-License-Identifier: MIT
// The file is looked at in two passes: its first bytes for what it is, then
// its lines through the player's reader.  Nothing is handed to the script
// until the whole file has been read and found to be one the editor holds.
#include "authoring/script_reading.h"

#include "authoring/editor/editor.h"
#include "formats/library_file.h"
#include "formats/screen_file.h"
#include "machine/dos.h"
#include "package/package.h"
#include "player/script.h"

namespace pav {

namespace {

constexpr size_t kHeadBytes = 4096;

// The first bytes of the file; false when it cannot be opened or read.
bool ReadHead(Machine& m, const std::string& name, std::vector<uint8_t>& head, ScriptFileRead& read) {
  int handle = DosOpen(m.dos, name, DosOpenMode::Read);
  if (handle < 0) {
    read.outcome = ScriptFileRead::CannotOpen;
    return false;
  }
  head.resize(kHeadBytes);
  long got = DosRead(m.dos, handle, head.data(), long(head.size()));
  DosClose(m.dos, handle);
  if (got < 0) {
    read.outcome = ScriptFileRead::ReadError;
    return false;
  }
  head.resize(size_t(got));
  return true;
}

// Control characters that have no place in a script's text; tabs, line
// ends, form feeds and the DOS end-of-file mark do.
bool IsStrayControl(uint8_t b) {
  return b < 32 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A;
}

// Every line is read, the lines past the room only counted: up to the
// last that holds text, for empty lines at the end (a saved script ends in
// one) are no loss.
void ReadLines(Machine& m, const std::string& name, int room, ScriptFileRead& read) {
  ScriptReader reader;
  if (!OpenScript(m, reader, name)) {
    read.outcome = ScriptFileRead::CannotOpen;
    return;
  }
  std::string line;
  for (long number = 1; !ScriptAtEnd(m, reader); ++number) {
    ReadScriptLine(m, reader, line);
    if (number > room) {
      if (!line.empty()) read.fileLines = number;
      continue;
    }
    if (line.size() > size_t(kLongestScriptLine)) {
      read.outcome = ScriptFileRead::LineTooLong;
      read.longLine = number;
      break;
    }
    read.lines.push_back(line);
    read.fileLines = number;
  }
  if (reader.failed) read.outcome = ScriptFileRead::ReadError;
  CloseScript(m, reader);
  if (read.outcome != ScriptFileRead::Read) read.lines.clear();
}

}  // namespace

std::string NotAScriptKind(std::span<const uint8_t> head) {
  if (LooksLikePackage(head, "")) return "a package (a ZIP file)";
  if (LooksLikeScreenFile(head)) return LooksLikeLibrary(head) ? "a screen library" : "a screen file";
  size_t stray = 0;
  for (uint8_t b : head) stray += IsStrayControl(b) ? 1 : 0;
  if (!head.empty() && stray * 4 >= head.size()) return "mostly control characters";
  return "";
}

ScriptFileRead ReadScriptFile(Machine& m, const std::string& name, int room) {
  ScriptFileRead read;
  std::vector<uint8_t> head;
  if (!ReadHead(m, name, head, read)) return read;
  read.kind = NotAScriptKind(head);
  if (!read.kind.empty()) {
    read.outcome = ScriptFileRead::NotAScript;
    return read;
  }
  ReadLines(m, name, room, read);
  return read;
}

std::string ReadFailureText(const ScriptFileRead& read) {
  switch (read.outcome) {
    case ScriptFileRead::Read: return "";
    case ScriptFileRead::CannotOpen: return " Cannot open the file ";
    case ScriptFileRead::ReadError: return " Cannot read the file ";
    case ScriptFileRead::NotAScript: return " Not loaded: the file is " + read.kind + ", not a script ";
    case ScriptFileRead::LineTooLong:
      return " Not loaded: line " + std::to_string(read.longLine) + " is longer than the editor's " +
             std::to_string(kLongestScriptLine) + " characters ";
  }
  return "";
}

}  // namespace pav
