// SPDX-License-Identifier: MIT
// Reading the script: a DOS handle and a read-ahead buffer that is refilled
// whenever it runs dry, so that reading a long script costs one pass over
// its bytes and no more; a jump seeks to where its line begins.  A script already in memory is read
// from its buffer with the same line rules.
#include "player/script.h"

#include <algorithm>
#include <climits>

#include "machine/dos.h"

namespace pav {

namespace {

constexpr size_t kReadAhead = 32768;

// Makes at least one unread byte available; false at the end.  Without a
// machine only the bytes already in the buffer are there.
bool Fill(Machine* m, ScriptReader& r) {
  if (r.pos < r.end) return true;
  if (r.handle < 0 || !m) return false;
  r.buffer.resize(kReadAhead);
  long n = DosRead(m->dos, r.handle, r.buffer.data(), long(r.buffer.size()));
  r.base += r.end;
  r.pos = 0;
  r.end = n > 0 ? size_t(n) : 0;
  if (n < 0) r.failed = true;
  return r.end > 0;
}

bool ReadLine(Machine* m, ScriptReader& r, std::string& line) {
  line.clear();
  if (!Fill(m, r)) return false;
  for (;;) {
    if (!Fill(m, r)) return true;  // the last line has no line end
    const char* begin = r.buffer.data() + r.pos;
    const char* stop = begin;
    const char* limit = r.buffer.data() + r.end;
    while (stop < limit && *stop != '\n' && *stop != '\r') ++stop;
    size_t room = kMaxScriptLine - line.size();
    line.append(begin, std::min(size_t(stop - begin), room));
    r.pos += size_t(stop - begin);
    if (stop == limit) continue;
    char ending = r.buffer[r.pos++];
    if (ending == '\r' && Fill(m, r) && r.buffer[r.pos] == '\n') ++r.pos;
    return true;
  }
}

}  // namespace

ScriptReader ScriptTextReader(std::string_view text) {
  ScriptReader r;
  r.buffer.assign(text.begin(), text.end());
  r.end = r.buffer.size();
  return r;
}

bool OpenScript(Machine& m, ScriptReader& r, const std::string& name) {
  CloseScript(m, r);
  r.handle = DosOpen(m.dos, name, DosOpenMode::Read);
  return r.handle >= 0;
}

void CloseScript(Machine& m, ScriptReader& r) {
  if (r.handle >= 0) DosClose(m.dos, r.handle);
  r.handle = -1;
  r.pos = r.end = 0;
  r.base = 0;
  r.failed = false;
}

uint64_t ScriptPosition(const ScriptReader& r) { return r.base + r.pos; }

bool SeekScript(Machine& m, ScriptReader& r, uint64_t position) {
  if (r.handle < 0 || position > uint64_t(LONG_MAX)) return false;
  // Bytes still in the buffer are read again from there; the handle stays
  // where the buffer ends, which is where it goes on.
  if (!r.failed && position >= r.base && position - r.base <= r.end) {
    r.pos = size_t(position - r.base);
    return true;
  }
  r.pos = r.end = 0;
  r.failed = false;
  long at = DosSeek(m.dos, r.handle, long(position), 0);
  r.base = at < 0 ? 0 : uint64_t(at);
  return at >= 0 && uint64_t(at) == position;
}

bool ScriptAtEnd(Machine& m, ScriptReader& r) { return !Fill(&m, r); }

bool ReadScriptLine(Machine& m, ScriptReader& r, std::string& line) {
  if (!ReadLine(&m, r, line)) return false;
  if (ScriptPosition(r) > r.furthest) {
    r.furthest = ScriptPosition(r);
    NoteWork(m);  // reading a long script is work, not a loop that waits
  }
  return true;
}

bool ReadScriptLine(ScriptReader& r, std::string& line) { return ReadLine(nullptr, r, line); }

uint64_t ScriptLineNumber(Machine& m, const ScriptReader& r, const std::string& name) {
  if (r.handle < 0) return 0;
  const uint64_t position = ScriptPosition(r);
  ScriptReader counting;
  if (!OpenScript(m, counting, name)) return 0;
  uint64_t n = 0;
  std::string line;
  while (ScriptPosition(counting) < position && ReadLine(&m, counting, line)) ++n;
  CloseScript(m, counting);
  return n;
}

}  // namespace pav
