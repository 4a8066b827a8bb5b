// SPDX-License-Identifier: MIT
// Recordings as a video with the speaker's sound: FILE.mp4 (H.264, AAC) or
// FILE.webm (VP9, Opus), made by the video module (frontends/video/) with
// FFmpeg's libraries, which only a run that records a video loads.
//
// The pictures are the PNG frames' (blinking drawn, no cursor), each shown
// from the exact time its screen came; a screen that stays is shown again
// every two seconds so that a player can seek into it.  The sound is the
// samples --wav writes (with a RUN child's), handed over as the show plays
// so that the file's two streams keep in step.
#include <array>
#include <cstring>

#include "frontends/palette.h"
#include "frontends/record_writers.h"
#include "frontends/video/video_module.h"
#include "frontends/wav.h"

namespace pav {

namespace {

constexpr double kLongestStill = 2.0;  // seconds between two frames of a still screen

const PavVideoModule* LoadVideoModule(std::string& error) {
  std::string why;
  const PavVideoModule* module = LoadModuleTable<PavVideoModule>(kVideoModuleFile, kVideoModuleEntry, why);
  if (!module) error = "cannot record a video: " + why;
  return module;
}

class VideoWriter : public RecordWriter {
 public:
  VideoWriter(const PavVideoModule* module, std::unique_ptr<OutputFile> out, Machine& m)
      : module_(module), out_(std::move(out)), m_(m) {}
  ~VideoWriter() override {
    if (track_) track_->out = nullptr;
    if (video_) module_->close(video_);
  }

  bool Open(const RecordSettings& s, std::string& error) {
    std::array<Rgb, 16> colours = MonitorPalette(m_.adapter, s.monoColor);
    for (size_t i = 0; i < colours.size(); ++i) {
      palette_[3 * i] = colours[i].r;
      palette_[3 * i + 1] = colours[i].g;
      palette_[3 * i + 2] = colours[i].b;
    }
    PavVideoSettings v{};
    v.container = s.kind == RecordKind::Mp4 ? "mp4" : "webm";
    v.width = kPictureWidth;
    v.height = kPictureHeight;
    v.scale = s.scale;
    v.aspectWidth = s.aspect43 ? 4 : 0;
    v.aspectHeight = s.aspect43 ? 3 : 0;
    v.sampleRate = kAudioRate;
    v.output = {this, Put, Seek};
    char why[256] = {};
    video_ = module_->open(&v, why, sizeof why);
    if (!video_) {
      error = Failure(why);
      return false;
    }
    track_ = FollowSpeaker(m_, kAudioRate, [this](std::span<const int16_t> samples) {
      if (error_.empty() && module_->sound(video_, samples.data(), int(samples.size()), why_, sizeof why_) != 0) {
        error_ = Failure(why_);
      }
    });
    return true;
  }

  bool DrawsBlink() const override { return true; }
  double MinGap() const override { return 0.02; }

  void Write(const ScreenLook& look, bool blinkOn, double start, double duration) override {
    // The sound up to now first: a frame is written once it has ended.
    RenderSpeakerTo(*track_, m_);
    if (frames == 0) {
      picture_ = DrawScreenLook(look, blinkOn);
    } else {
      RedrawChanged(picture_, shown_, shownBlink_, look, blinkOn);
    }
    shown_ = look;
    shownBlink_ = blinkOn;
    for (double at = 0; at < duration && error_.empty(); at += kLongestStill) {
      double shown = std::min(kLongestStill, duration - at);
      if (module_->picture(video_, picture_.dots.data(), palette_.data(), start + at, shown, why_, sizeof why_) != 0) {
        error_ = Failure(why_);
      }
    }
    ++frames;
  }

  bool Close(std::string& error) override {
    RenderSpeakerTo(*track_, m_);
    track_->out = nullptr;
    if (error_.empty() && module_->finish(video_, why_, sizeof why_) != 0) error_ = Failure(why_);
    if (error_.empty() && !out_->Commit()) error_ = out_->error();
    error = error_;
    if (!error.empty()) out_->Abandon();
    return error.empty();
  }

 private:
  static int Put(void* self, const uint8_t* data, int size) {
    return static_cast<VideoWriter*>(self)->out_->Write(data, size_t(size)) ? 0 : -1;
  }
  static int Seek(void* self, int64_t offset) {
    return static_cast<VideoWriter*>(self)->out_->SeekTo(long(offset)) ? 0 : -1;
  }

  // The output's own reason comes first: a write that failed says why.
  std::string Failure(const char* why) const {
    if (!out_->ok()) return out_->error();
    return "cannot write " + out_->path() + ": " + why;
  }

  const PavVideoModule* module_;
  std::unique_ptr<OutputFile> out_;
  Machine& m_;
  void* video_ = nullptr;
  std::shared_ptr<SpeakerTrack> track_;
  std::array<uint8_t, 48> palette_{};
  Picture picture_;
  ScreenLook shown_;
  bool shownBlink_ = true;
  std::string error_;
  char why_[256] = {};
};

}  // namespace

std::unique_ptr<RecordWriter> MakeVideoWriter(const RecordSettings& s, Machine& m, std::string& error) {
  const PavVideoModule* module = LoadVideoModule(error);
  if (!module) return nullptr;
  auto out = std::make_unique<OutputFile>();
  if (!out->Open(s.path, s.inputs)) {
    error = out->error();
    return nullptr;
  }
  auto writer = std::make_unique<VideoWriter>(module, std::move(out), m);
  if (!writer->Open(s, error)) return nullptr;
  return writer;
}

bool VideoRecordingAvailable(std::string& error) { return LoadVideoModule(error) != nullptr; }

}  // namespace pav
