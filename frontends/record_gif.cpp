// Animated GIF recordings: a 720 x 400 screen with the 16 VGA colours as
// its palette, looping forever, encoded by frontends/gif_encode.h (only
// what changed, transparent where that is smaller, frames that change
// nothing folded into the one before).  Delays are in hundredths of a
// second and are rounded so that their sum follows the machine's clock.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "frontends/gif_encode.h"
#include "frontends/palette.h"
#include "frontends/record_writers.h"

namespace pav {

namespace {

// Bytes gathered before they go to the file.
constexpr size_t kWriteChunk = 1 << 16;

class GifWriter : public RecordWriter {
 public:
  explicit GifWriter(int fd) : fd_(fd) { BeginGif(gif_, kPictureWidth, kPictureHeight, kVgaPalette); }
  ~GifWriter() override {
    if (fd_ >= 0) close(fd_);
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
    bool closed = close(fd_) == 0;
    fd_ = -1;
    if (ok_ && closed) return true;
    error = "the GIF could not be written completely";
    return false;
  }

 private:
  void Drain() {
    const char* p = gif_.out.data();
    size_t left = gif_.out.size();
    while (ok_ && left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      ok_ = n > 0;
      if (n > 0) {
        p += n;
        left -= size_t(n);
      }
    }
    gif_.out.clear();
  }

  int fd_;
  GifStream gif_;
  Picture picture_;
  ScreenLook shown_;
  bool shownBlink_ = true;
  long doneCs_ = 0;  // hundredths of a second written so far
  bool ok_ = true;
};

}  // namespace

std::unique_ptr<RecordWriter> MakeGifWriter(const std::string& path, std::string& error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<GifWriter>(fd);
}

}  // namespace pav
