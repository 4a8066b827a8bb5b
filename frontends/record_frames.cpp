// SPDX-License-Identifier: MIT
// Recordings as a folder of PNG frames: frame00001.png, frame00002.png ...
// one per frame at 720 x 400, and frames.ffconcat, which lists them with
// their durations so that ffmpeg's concat reader can make a video of them
// at the show's own pace:
//
//   ffmpeg -f concat -i frames.ffconcat -vsync vfr -pix_fmt yuv420p show.mp4
//
// A folder holds one recording: when the first frame of a new one is
// written, the frames and the list of one made before are removed, so no
// frame of the old one is taken for the new one's.  Other files stay.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "frontends/output_file.h"
#include "frontends/record_png.h"
#include "frontends/record_writers.h"
#include "host/posix/file_place.h"

namespace pav {

namespace {

constexpr const char* kList = "frames.ffconcat";

// frame00001.png and on: "frame", five digits or more, ".png".
bool IsFrameName(const char* name) {
  size_t n = std::strlen(name);
  if (n < 14 || std::strncmp(name, "frame", 5) != 0 || std::strcmp(name + n - 4, ".png") != 0) return false;
  for (size_t i = 5; i < n - 4; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

// Removes the frames and the list of an earlier recording in the folder;
// false with the reason when one cannot be removed.
bool RemoveEarlierRecording(int folder, std::string& error) {
  int copy = dup(folder);
  DIR* d = copy >= 0 ? fdopendir(copy) : nullptr;
  if (!d) {
    if (copy >= 0) close(copy);
    error = std::strerror(errno);
    return false;
  }
  std::vector<std::string> old;
  while (dirent* e = readdir(d)) {
    if (IsFrameName(e->d_name) || std::strcmp(e->d_name, kList) == 0) old.push_back(e->d_name);
  }
  closedir(d);
  for (const std::string& name : old) {
    if (unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
      error = name + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

class FrameFolderWriter : public RecordWriter {
 public:
  FrameFolderWriter(std::filesystem::path folder, int fd, InputCheck inputs)
      : folder_(std::move(folder)), fd_(fd), inputs_(std::move(inputs)), list_("ffconcat version 1.0\n") {}
  ~FrameFolderWriter() override { close(fd_); }
  bool DrawsBlink() const override { return true; }
  double MinGap() const override { return 0.02; }

  void Write(const ScreenLook& look, bool blinkOn, double start, double duration) override {
    if (frames == 0) {
      std::string why;
      if (!RemoveEarlierRecording(fd_, why)) {
        error_ = "cannot remove the earlier recording in " + folder_.string() + ": " + why;
      }
      picture_ = DrawScreenLook(look, blinkOn);
    } else {
      RedrawChanged(picture_, shown_, shownBlink_, look, blinkOn);
    }
    shown_ = look;
    shownBlink_ = blinkOn;
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", frames + 1);
    // Once a frame could not be written, none is: the folder keeps the
    // frames before it, and no list names frames that are not there.
    if (error_.empty()) WritePng((folder_ / name).string(), picture_, PngSettings{1, true}, error_, inputs_);
    // Whole milliseconds from the start to the end on the machine's clock,
    // so that the durations add up to the frames' times (a video's too)
    // however many there are.
    long long from = std::llround(start * 1000), to = std::llround((start + duration) * 1000);
    char entry[96];
    std::snprintf(entry, sizeof entry, "file '%s'\nduration %lld.%03lld\n", name, (to - from) / 1000, (to - from) % 1000);
    list_ += entry;
    last_ = name;
    ++frames;
  }

  // The list comes last, once every frame it names is there.
  bool Close(std::string& error) override {
    if (!error_.empty()) {
      error = error_;
      return false;
    }
    // The concat reader takes the last file's duration only when it is
    // listed once more.
    if (frames > 0) list_ += "file '" + last_ + "'\n";
    std::string path = (folder_ / kList).string();
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(list_.data()), list_.size());
    return WriteWholeFile(path, bytes, error, inputs_);
  }

 private:
  std::filesystem::path folder_;
  int fd_;  // the folder, as it was found at the start
  InputCheck inputs_;
  std::string list_;
  Picture picture_;
  ScreenLook shown_;
  bool shownBlink_ = true;
  std::string last_, error_;
};

}  // namespace

std::unique_ptr<RecordWriter> MakeFrameFolderWriter(const std::string& folder, std::string& error,
                                                    const InputCheck& inputs) {
  std::string why;
  int fd = MakeDirectories(folder, why);
  if (fd >= 0 && faccessat(fd, ".", W_OK, 0) != 0) {
    why = std::strerror(errno);
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    error = "cannot write frames into " + folder + ": " + why;
    return nullptr;
  }
  return std::make_unique<FrameFolderWriter>(folder, fd, inputs);
}

}  // namespace pav
