// SPDX-License-Identifier: MIT
// The records a run writes as text, line by line: the effect trace
// (--trace) and the sound log (--sound-log).  The launcher owns them; the
// machine only hands the trace its lines, and the sound log follows the
// speaker as one of its listeners.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/output_file.h"
#include "machine/machine.h"

namespace pav {

// A text file written line by line, whole or not at all (OutputFile).
class FileLineSink : public LineSink {
 public:
  // Null with the reason in error when the file cannot be made.
  static std::unique_ptr<FileLineSink> Create(const std::string& path, std::string& error,
                                              const InputCheck& inputs = {});
  void WriteLine(std::string_view line) override;
  // Completes the file; false with the reason when a write or the close
  // failed (then no file is left).
  bool Close(std::string& error);
  const std::string& path() const { return file_.path(); }

 private:
  FileLineSink() = default;
  OutputFile file_;
};

// Writes the displayed page as a screen file (--dump, snap:), whole or not
// at all; false with the reason in error.
bool WriteScreenDump(const Machine& m, const std::string& path, std::string& error,
                     const InputCheck& inputs = {});
// The same into a file made already (--dump, made as the run starts).
bool WriteScreenDump(const Machine& m, OutputFile& file, std::string& error);

// The sound log's line for the speaker as it is now: "TICKS on DIVISOR"
// or "TICKS off", TICKS since the run began with three decimals.
std::string SoundLogLine(const Machine& m);
// From now on every change of the speaker writes its line into the sink,
// which must outlive the machine's speaker changes.
void LogSoundTo(Machine& m, LineSink& sink);

}  // namespace pav
