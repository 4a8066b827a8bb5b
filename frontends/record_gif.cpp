// SPDX-License-Identifier: MIT
// Animated GIF recordings: a 720 x 400 screen with the 16 VGA colours as
// its palette, looping forever, encoded by frontends/gif_encode.h (only
// what changed, transparent where that is smaller, frames that change
// nothing folded into the one before).  Delays are in hundredths of a
// second and are rounded so that their sum follows the machine's clock.
#include <algorithm>
#include <cmath>

#include "frontends/gif_encode.h"
#include "frontends/output_file.h"
#include "frontends/palette.h"
#include "frontends/record_writers.h"

namespace pav {

namespace {

// Bytes gathered before they go to the file.
constexpr size_t kWriteChunk = 1 << 16;

class GifWriter : public RecordWriter {
 public:
  GifWriter() { BeginGif(gif_, kPictureWidth, kPictureHeight, kVgaPalette); }
  bool Open(const std::string& path, std::string& error, const InputCheck& inputs) {
    if (out_.Open(path, inputs)) return true;
    error = out_.error();
    return false;
  }
  bool DrawsBlink() const override { return true; }
  double MinGap() const override { return 0.02; }

  void Write(const ScreenLook& look, bool blinkOn, double start, double duration) override {
    GifRect dots{0, 0, kPictureWidth, kPictureHeight};
    if (frames == 0) {
      doneCs_ = std::lround(start * 100);
      picture_ = DrawScreenLook(look, blinkOn);
    } else {
      CellRect cells = RedrawChanged(picture_, shown_, shownBlink_, look, blinkOn);
      dots = {cells.left * kGlyphWidth, cells.top * kGlyphHeight, (cells.right - cells.left + 1) * kGlyphWidth,
              (cells.bottom - cells.top + 1) * kGlyphHeight};
      if (cells.empty()) dots = {};
    }
    shown_ = look;
    shownBlink_ = blinkOn;
    long endCs = std::lround((start + duration) * 100);
    long delay = std::max(2L, endCs - doneCs_);
    doneCs_ += delay;
    AddGifFrame(gif_, picture_.dots, delay, &dots);
    if (gif_.out.size() >= kWriteChunk) Drain();
    ++frames;
  }

  bool Close(std::string& error) override {
    EndGif(gif_);
    Drain();
    if (out_.Commit()) return true;
    error = out_.error();
    return false;
  }

 private:
  // The bytes gathered so far go to the checked file.
  void Drain() {
    out_.Write(gif_.out.data(), gif_.out.size());
    gif_.out.clear();
  }

  OutputFile out_;
  GifStream gif_;
  Picture picture_;
  ScreenLook shown_;
  bool shownBlink_ = true;
  long doneCs_ = 0;  // hundredths of a second written so far
};

}  // namespace

std::unique_ptr<RecordWriter> MakeGifWriter(const std::string& path, std::string& error,
                                            const InputCheck& inputs) {
  auto writer = std::make_unique<GifWriter>();
  if (!writer->Open(path, error, inputs)) return nullptr;
  return writer;
}

}  // namespace pav
