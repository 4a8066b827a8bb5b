// SPDX-License-Identifier: MIT
// File queries through DOS find-first and the DOS handle calls.  An empty
// name, or one longer than the host's longest path, matches nothing; errors
// give the negative answer and are never shown.
#include "console/console.h"

namespace pav {

namespace {

// Looks files up by find-first, loads what follows a 7-byte header through the handle calls, and
// leaves a note on the machine when a file that is there cannot be used. The name is checked
// before DOS or the file system sees it. Callers learn of a failure from the return value alone,
// and an existing file gives -1 from FileExists.
constexpr uint8_t kFileMask = 0x27;  // read-only, hidden, system, archive

}  // namespace

int16_t FileExists(Console& con, std::string_view name) {
  if (!UsableDosName(name)) return 0;
  DosFindRecord rec;
  return DosFindFirst(con.m->dos, std::string(name), kFileMask, rec) ? -1 : 0;
}

int32_t FileSize(Console& con, std::string_view name) {
  if (!UsableDosName(name)) return -1;
  DosFindRecord rec;
  if (!DosFindFirst(con.m->dos, std::string(name), kFileMask, rec)) return -1;
  return int32_t(rec.size);
}

long LoadFileBody(Console& con, std::string_view name, std::span<uint8_t> dst) {
  if (!UsableDosName(name)) return -1;
  Machine& m = *con.m;
  int h = DosOpen(m.dos, std::string(name), DosOpenMode::Read);
  if (h < 0) return -1;
  long total = 0;
  if (DosSeek(m.dos, h, 7, 0) == 7) {
    long want = long(std::min<size_t>(dst.size(), 65535));
    while (total < want) {
      long n = DosRead(m.dos, h, dst.data() + total, want - total);
      if (n <= 0) break;
      total += n;
    }
  }
  DosClose(m.dos, h);
  return total;
}

void NoteUnusableFile(Console& con, std::string_view name) {
  Machine& m = *con.m;
  if (!UsableDosName(name) || !m.dos.files) return;
  FileFacts facts = m.dos.files->Facts(ResolveDosName(*m.dos.files, std::string(name)));
  std::string why;
  if (facts.kind == FileKind::Directory) why = "it is a directory";
  if (facts.kind == FileKind::Other) why = "it is not a file (a pipe or a device)";
  if (facts.kind == FileKind::File) why = facts.readable ? "it could not be read" : "no permission to read it";
  if (why.empty()) return;
  std::string note = std::string(name) + ": cannot be read: " + why;
  for (const std::string& n : m.notes) {
    if (n == note) return;
  }
  m.notes.push_back(note);
}

}  // namespace pav
