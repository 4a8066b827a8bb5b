// Text records written line by line.
#include "frontends/sinks.h"

#include <cerrno>
#include <cstring>

namespace pav {

std::unique_ptr<FileLineSink> FileLineSink::Create(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write " + path;
    return nullptr;
  }
  return std::unique_ptr<FileLineSink>(new FileLineSink(f, path));
}

FileLineSink::~FileLineSink() {
  if (f_) std::fclose(f_);
}

void FileLineSink::WriteLine(std::string_view line) {
  if (!f_) return;
  std::fwrite(line.data(), 1, line.size(), f_);
  std::fputc('\n', f_);
}

bool FileLineSink::Close(std::string& error) {
  if (!f_) return true;
  bool ok = !std::ferror(f_);
  ok = std::fclose(f_) == 0 && ok;
  f_ = nullptr;
  if (!ok) error = "cannot write " + path_;
  return ok;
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
  m.speakerListeners.push_back([&sink](const Machine& mm) { sink.WriteLine(SoundLogLine(mm)); });
}

}  // namespace pav
