// SPDX-License-Identifier: MIT
// Files a run or a tool writes (records, dumps, snapshots, recordings, the
// converter's output), checked at every write and at the close, and written
// whole or not at all.
//
// A regular file, or a new one, is written to a temporary file beside it
// that takes its place only when everything has been written and closed;
// until then, and for good when anything failed, an old file stays as it
// was and no truncated file is left (nor one at an ending by a signal:
// host/posix/new_files.h).  Through a symbolic link it is the file the link
// names that is replaced, but a link another user planted in a directory
// that all may write to (/tmp) is refused, as the kernel refuses protected
// links (host/posix/file_place.h).  Anything else (a terminal, a pipe,
// /dev/full) is written in place.  The first failure is kept with its
// reason: "cannot write PATH: No space left on device".
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "host/posix/new_files.h"

namespace pav {

// What a file is among the inputs of the run that writes an output ("a
// file the run has read"), or "" when it is none of them: an output never
// replaces one (frontends/run_inputs.h gives a run's).
using InputCheck = std::function<std::string(const FileIdentity& file)>;
// Why an output is not written over an input, for what the check said.
std::string InputReason(const std::string& input);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // abandons what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with error() set when the file cannot be made.  With a check,
  // a file that is one of the run's inputs is refused here and again at
  // Commit (the run may have read it meanwhile), before it is replaced.
  bool Open(const std::string& path, const InputCheck& inputs = {});
  // False once anything has failed (the first failure is kept).
  bool Write(const void* data, size_t n);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  // Back to a place in the file (a header completed at the end).
  bool SeekTo(long offset);
  // Completes the file and puts it in its place; false with error() set
  // when that, or any write before, failed (then nothing is left of it).
  bool Commit();
  // Drops what was written (a temporary file is removed).
  void Abandon();

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  void Fail(const std::string& reason);
  bool OpenInPlace(const FilePlace& place);
  // False (and failed) when the place's file is one of the run's inputs.
  bool NoInputAt(const FilePlace& place);
  std::FILE* f_ = nullptr;
  InputCheck inputs_;
  NewFile beside_;  // not made: written in place
  std::string path_;
  std::string error_;
};

// Writes the bytes as the whole file; false with the reason in error.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error,
                    const InputCheck& inputs = {});

// Why the file at path cannot be read as a file ("it is a directory",
// "it is not a file (a pipe or a device)", the system's reason), or "" when
// it can; *missing says whether it is simply not there.  A pipe or a device
// is never read: it could block for ever or never end.
std::string ReadProblem(const std::string& path, bool* missing = nullptr);

}  // namespace pav
