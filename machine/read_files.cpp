// SPDX-License-Identifier: MIT
#include "machine/read_files.h"

namespace pav {

// Reads a whole file by its DOS name into memory. The facts of the resolved name are judged before
// anything is opened, then ReadToEnd pulls the bytes through the handle, which is closed whatever
// the result; bytes is left empty unless the result is Ok.
ReadResult ReadDosFileBytes(Dos& dos, const std::string& name, uint64_t maxBytes,
                            std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!dos.files || name.empty()) return ReadResult::Missing;
  FileFacts facts = dos.files->Facts(ResolveDosName(*dos.files, name));
  if (facts.kind == FileKind::Missing) return ReadResult::Missing;
  if (facts.kind != FileKind::File) return ReadResult::NotAFile;
  if (facts.size > maxBytes) return ReadResult::TooLarge;
  int handle = DosOpen(dos, name, DosOpenMode::Read);
  if (handle < 0) return ReadResult::Failed;
  ReadResult result = ReadToEnd(
      [&dos, handle](uint8_t* to, size_t n) { return DosRead(dos, handle, to, long(n)); }, maxBytes, bytes);
  DosClose(dos, handle);
  return result;
}

}  // namespace pav
