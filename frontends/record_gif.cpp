// Animated GIF recordings with giflib: a 720 x 400 logical screen with the
// 16 VGA colours as its global colour table, looping forever.  The first
// frame is the whole screen; every later frame is only the rectangle of
// cells that changed, drawn over the previous frame (disposal "do not
// dispose").  Delays are in hundredths of a second and are rounded so
// that their sum follows the machine's clock.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>

#include "frontends/palette.h"
#include "frontends/record_writers.h"

namespace pav {

namespace {

class GifWriter : public RecordWriter {
 public:
  explicit GifWriter(GifFileType* gif) : gif_(gif) {}
  ~GifWriter() override {
    if (gif_) EGifCloseFile(gif_, nullptr);
  }
  bool DrawsBlink() const override { return true; }
  double MinGap() const override { return 0.02; }

  bool Begin() {
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = {kVgaPalette[i].r, kVgaPalette[i].g, kVgaPalette[i].b};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    if (!map) return false;
    EGifSetGifVersion(gif_, true);
    bool ok = EGifPutScreenDesc(gif_, kPictureWidth, kPictureHeight, 4, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // The NETSCAPE2.0 application block: loop forever.
    static const GifByteType kLoop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
    return ok;
  }

  void Write(const ScreenLook& look, bool blinkOn, double start, double duration) override {
    CellRect r;
    if (frames == 0) {
      doneCs_ = std::lround(start * 100);
      picture_ = DrawScreenLook(look, blinkOn);
      r = {0, 0, kScreenRows - 1, kScreenColumns - 1};
    } else {
      r = RedrawChanged(picture_, shown_, shownBlink_, look, blinkOn);
    }
    shown_ = look;
    shownBlink_ = blinkOn;
    long endCs = std::lround((start + duration) * 100);
    long delay = std::max(2L, endCs - doneCs_);
    doneCs_ += delay;
    if (ok_) ok_ = PutFrame(r, int(std::min(delay, 65535L)));
    ++frames;
  }

  bool Close(std::string& error) override {
    int code = 0;
    bool closed = EGifCloseFile(gif_, &code) == GIF_OK;
    gif_ = nullptr;
    if (ok_ && closed) return true;
    error = "the GIF could not be written completely";
    return false;
  }

 private:
  // One image: the cells of r, or a single unchanged dot when nothing
  // changed (the frame still carries its delay).
  bool PutFrame(const CellRect& r, int delay) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    size_t n = EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(n), ext) != GIF_OK) return false;
    int x = 0, y = 0, w = 1, h = 1;
    if (!r.empty()) {
      x = r.left * kGlyphWidth;
      y = r.top * kGlyphHeight;
      w = (r.right - r.left + 1) * kGlyphWidth;
      h = (r.bottom - r.top + 1) * kGlyphHeight;
    }
    if (EGifPutImageDesc(gif_, x, y, w, h, false, nullptr) != GIF_OK) return false;
    for (int line = y; line < y + h; ++line) {
      GifPixelType* row = &picture_.dots[size_t(line) * size_t(picture_.width) + size_t(x)];
      if (EGifPutLine(gif_, row, w) != GIF_OK) return false;
    }
    return true;
  }

  GifFileType* gif_;
  Picture picture_;
  ScreenLook shown_;
  bool shownBlink_ = true;
  long doneCs_ = 0;  // hundredths of a second written so far
  bool ok_ = true;
};

}  // namespace

std::unique_ptr<RecordWriter> MakeGifWriter(const std::string& path, std::string& error) {
  // Opened here rather than by giflib, which would make the file readable
  // by its owner only.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int code = 0;
  GifFileType* gif = fd >= 0 ? EGifOpenFileHandle(fd, &code) : nullptr;
  if (!gif) {
    if (fd >= 0) close(fd);
    error = "cannot write " + path + ": " + (fd < 0 ? std::strerror(errno) : "giflib failed");
    return nullptr;
  }
  auto writer = std::make_unique<GifWriter>(gif);
  if (!writer->Begin()) {
    error = "cannot write " + path;
    return nullptr;
  }
  return writer;
}

}  // namespace pav
