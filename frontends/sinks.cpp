// SPDX-License-Identifier: MIT
// Text records written line by line.
#include "frontends/sinks.h"

#include "formats/screen_file.h"

#include <cstdio>

namespace pav {

// Writes text records and screen dumps through OutputFile, which completes a file only at Commit.
// A FileLineSink comes already open from Create, takes lines, and needs Close to finish; the sound
// log feeds a sink from a speaker listener.
std::unique_ptr<FileLineSink> FileLineSink::Create(const std::string& path, std::string& error,
                                                   const InputCheck& inputs) {
  std::unique_ptr<FileLineSink> sink(new FileLineSink());
  if (!sink->file_.Open(path, inputs)) {
    error = sink->file_.error();
    return nullptr;
  }
  return sink;
}

// Write results are not looked at here; a failure is reported by Close.
void FileLineSink::WriteLine(std::string_view line) {
  file_.Write(line);
  file_.Write("\n", 1);
}

bool FileLineSink::Close(std::string& error) {
  if (file_.Commit()) return true;
  error = file_.error();
  return false;
}

bool WriteScreenDump(const Machine& m, const std::string& path, std::string& error,
                     const InputCheck& inputs) {
  OutputFile file;
  if (file.Open(path, inputs)) return WriteScreenDump(m, file, error);
  error = file.error();
  return false;
}

bool WriteScreenDump(const Machine& m, OutputFile& file, std::string& error) {
  std::vector<uint8_t> bytes = EncodeScreenFile(DisplayedCells(m), TextSegment(m));
  // A failed write skips Commit, so a partly written dump is not completed.
  if (file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
  error = file.error();
  return false;
}

std::string SoundLogLine(const Machine& m) {
  char line[64];
  if (SpeakerSounding(m.speaker)) {
    std::snprintf(line, sizeof line, "%.3f on %u", TicksSinceStart(m), unsigned(m.speaker.divisor));
  } else {
    std::snprintf(line, sizeof line, "%.3f off", TicksSinceStart(m));
  }
  return line;
}

void LogSoundTo(Machine& m, LineSink& sink) {
  // Each call adds another listener, so calling twice with one sink writes every line twice.
  m.speakerListeners.push_back([&sink](const Machine& mm) { sink.WriteLine(SoundLogLine(mm)); });
}

}  // namespace pav
