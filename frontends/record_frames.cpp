// SPDX-License-Identifier: MIT
// Recordings as a folder of PNG frames: frame00001.png, frame00002.png ...
// one per frame at 720 x 400, and frames.ffconcat, which lists them with
// their durations so that ffmpeg's concat reader can make a video of them
// at the show's own pace:
//
//   ffmpeg -f concat -i frames.ffconcat -vsync vfr -pix_fmt yuv420p show.mp4
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <span>

#include "frontends/output_file.h"
#include "frontends/record_png.h"
#include "frontends/record_writers.h"

namespace pav {

namespace {

class FrameFolderWriter : public RecordWriter {
 public:
  explicit FrameFolderWriter(std::filesystem::path folder)
      : folder_(std::move(folder)), list_("ffconcat version 1.0\n") {}
  bool DrawsBlink() const override { return true; }
  double MinGap() const override { return 0.02; }

  void Write(const ScreenLook& look, bool blinkOn, double, double duration) override {
    if (frames == 0) {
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
    if (error_.empty()) WritePng((folder_ / name).string(), picture_, PngSettings{1, true}, error_);
    char entry[96];
    std::snprintf(entry, sizeof entry, "file '%s'\nduration %.3f\n", name, duration);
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
    std::string path = (folder_ / "frames.ffconcat").string();
    return WriteWholeFile(path, std::span(reinterpret_cast<const uint8_t*>(list_.data()), list_.size()), error);
  }

 private:
  std::filesystem::path folder_;
  std::string list_;
  Picture picture_;
  ScreenLook shown_;
  bool shownBlink_ = true;
  std::string last_, error_;
};

}  // namespace

std::unique_ptr<RecordWriter> MakeFrameFolderWriter(const std::string& folder, std::string& error) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (!code && !std::filesystem::is_directory(folder, code)) code = std::make_error_code(std::errc::not_a_directory);
  if (!code && access(folder.c_str(), W_OK) != 0) code = std::error_code(errno, std::generic_category());
  if (code) {
    error = "cannot write frames into " + folder + ": " + code.message();
    return nullptr;
  }
  return std::make_unique<FrameFolderWriter>(folder);
}

}  // namespace pav
