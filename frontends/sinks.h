// The records a run writes as text, line by line: the effect trace
// (--trace) and the sound log (--sound-log).  The launcher owns them; the
// machine only hands the trace its lines, and the sound log follows the
// speaker as one of its listeners.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace pav {

class FileLineSink : public LineSink {
 public:
  // Null with the reason in error when the file cannot be made.
  static std::unique_ptr<FileLineSink> Create(const std::string& path, std::string& error);
  ~FileLineSink() override;
  void WriteLine(std::string_view line) override;
  // Completes the file; false with the reason when a write failed.
  bool Close(std::string& error);
  const std::string& path() const { return path_; }

 private:
  FileLineSink(std::FILE* f, std::string path) : f_(f), path_(std::move(path)) {}
  std::FILE* f_;
  std::string path_;
};

// The sound log's line for the speaker as it is now: "TICKS on DIVISOR"
// or "TICKS off", TICKS since the run began with three decimals.
std::string SoundLogLine(const Machine& m);
// From now on every change of the speaker writes its line into the sink,
// which must outlive the machine's speaker changes.
void LogSoundTo(Machine& m, LineSink& sink);

}  // namespace pav
