// SPDX-License-Identifier: MIT
// Test helpers for GIFs, on giflib: reading a GIF frame by frame as a
// viewer shows it (each image drawn over the picture before, transparent
// dots left as they were), the pictures a viewer shows with how long each
// stays (frames that change nothing folded into the one before), and the
// recorder's GIF writer as it was before frontends/gif_encode.h, every
// frame the changed cells' rectangle written whole (a single unchanged dot
// when nothing changed), kept as the reference the encoder is held to.
#pragma once

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontends/palette.h"
#include "frontends/record_writers.h"

namespace pav::testing {

// A GIF read one frame at a time.
class GifReader {
 public:
  explicit GifReader(const std::string& path) {
    int code = 0;
    gif_ = DGifOpenFileName(path.c_str(), &code);
    if (!gif_) return;
    width = gif_->SWidth;
    height = gif_->SHeight;
    picture.assign(size_t(width) * size_t(height), uint8_t(gif_->SBackGroundColor));
    if (gif_->SColorMap) {
      for (int i = 0; i < gif_->SColorMap->ColorCount; ++i) {
        const GifColorType& c = gif_->SColorMap->Colors[i];
        palette.push_back({c.Red, c.Green, c.Blue});
      }
    }
  }
  ~GifReader() {
    int code = 0;
    if (gif_) DGifCloseFile(gif_, &code);
  }
  GifReader(const GifReader&) = delete;
  GifReader& operator=(const GifReader&) = delete;

  bool ok() const { return gif_ && !failed_; }

  // Draws the next frame into `picture`; false at the end (or on an error:
  // then ok() is false).
  bool Next() {
    if (!ok()) return false;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) != GIF_OK) return Fail();
      if (type == TERMINATE_RECORD_TYPE) return false;
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_, &code, &block) != GIF_OK) return Fail();
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) DGifExtensionToGCB(4, block + 1, &gcb);
        while (block) {
          if (DGifGetExtensionNext(gif_, &block) != GIF_OK) return Fail();
        }
        continue;
      }
      if (type != IMAGE_DESC_RECORD_TYPE) continue;
      if (DGifGetImageDesc(gif_) != GIF_OK) return Fail();
      const GifImageDesc& d = gif_->Image;
      if (d.Left < 0 || d.Top < 0 || d.Left + d.Width > width || d.Top + d.Height > height || d.Interlace) {
        return Fail();
      }
      std::vector<GifPixelType> line(size_t(d.Width));
      for (int y = 0; y < d.Height; ++y) {
        if (DGifGetLine(gif_, line.data(), d.Width) != GIF_OK) return Fail();
        uint8_t* row = picture.data() + size_t(d.Top + y) * size_t(width) + size_t(d.Left);
        for (int x = 0; x < d.Width; ++x) {
          if (line[size_t(x)] != gcb.TransparentColor) row[x] = line[size_t(x)];
        }
      }
      delay = gcb.DelayTime;
      transparent = gcb.TransparentColor;
      ++frames;
      return true;
    }
  }

  int width = 0, height = 0;
  std::vector<Rgb> palette;
  std::vector<uint8_t> picture;  // as shown after the frames read
  int delay = 0;                 // of the frame read last, in hundredths
  int transparent = NO_TRANSPARENT_COLOR;
  int frames = 0;

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }
  GifFileType* gif_ = nullptr;
  bool failed_ = false;
};

// The pictures a viewer shows, one after another, each with the time it
// stays: a frame that leaves the picture as it was adds its delay.
class ShownPictures {
 public:
  explicit ShownPictures(const std::string& path) : reader_(path) { more_ = reader_.Next(); }
  bool ok() const { return reader_.ok(); }
  // The next picture and its time; false at the end.
  bool Next(std::vector<uint8_t>& picture, long& delay) {
    if (!more_) return false;
    picture = reader_.picture;
    delay = reader_.delay;
    while ((more_ = reader_.Next()) && reader_.picture == picture) delay += reader_.delay;
    return true;
  }
  const GifReader& reader() const { return reader_; }

 private:
  GifReader reader_;
  bool more_ = false;
};

// The first place where what two GIFs show differs ("" when they show the
// same pictures for the same times); each frame's pixels must be equal.
inline std::string FirstDifference(const std::string& pathA, const std::string& pathB) {
  ShownPictures a(pathA), b(pathB);
  if (!a.ok() || !b.ok()) return "a GIF cannot be read";
  if (a.reader().width != b.reader().width || a.reader().height != b.reader().height) return "the sizes differ";
  if (a.reader().palette != b.reader().palette) return "the palettes differ";
  std::vector<uint8_t> pa, pb;
  long da = 0, db = 0, time = 0;
  for (int n = 1;; ++n) {
    bool ma = a.Next(pa, da), mb = b.Next(pb, db);
    if (!a.ok() || !b.ok()) return "a GIF is damaged after picture " + std::to_string(n);
    if (!ma || !mb) return ma == mb ? "" : "picture " + std::to_string(n) + " is missing from one of them";
    if (pa != pb) {
      size_t at = size_t(std::mismatch(pa.begin(), pa.end(), pb.begin()).first - pa.begin());
      return "picture " + std::to_string(n) + " (at " + std::to_string(time) + " cs) differs at dot (" +
             std::to_string(at % size_t(a.reader().width)) + ", " + std::to_string(at / size_t(a.reader().width)) +
             ")";
    }
    if (da != db) {
      return "picture " + std::to_string(n) + " shows " + std::to_string(da) + " cs against " +
             std::to_string(db) + " cs";
    }
    time += da;
  }
}

// The GIF writer as it was: giflib, each frame the rectangle of cells that
// changed, written whole; one unchanged dot when nothing changed.
class ReferenceGifWriter : public RecordWriter {
 public:
  static std::unique_ptr<ReferenceGifWriter> Make(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int code = 0;
    GifFileType* gif = fd >= 0 ? EGifOpenFileHandle(fd, &code) : nullptr;
    if (!gif) {
      if (fd >= 0) close(fd);
      return nullptr;
    }
    auto writer = std::unique_ptr<ReferenceGifWriter>(new ReferenceGifWriter(gif));
    return writer->Begin() ? std::move(writer) : nullptr;
  }
  ~ReferenceGifWriter() override {
    if (gif_) EGifCloseFile(gif_, nullptr);
  }
  bool DrawsBlink() const override { return true; }
  double MinGap() const override { return 0.02; }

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
    error = "the reference GIF could not be written";
    return false;
  }

 private:
  explicit ReferenceGifWriter(GifFileType* gif) : gif_(gif) {}

  bool Begin() {
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = {kVgaPalette[i].r, kVgaPalette[i].g, kVgaPalette[i].b};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    if (!map) return false;
    EGifSetGifVersion(gif_, true);
    bool ok = EGifPutScreenDesc(gif_, kPictureWidth, kPictureHeight, 4, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    static const GifByteType kLoop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
    return ok;
  }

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
  long doneCs_ = 0;
  bool ok_ = true;
};

// Hands every frame to two writers.
class TeeWriter : public RecordWriter {
 public:
  TeeWriter(std::unique_ptr<RecordWriter> a, std::unique_ptr<RecordWriter> b) : a_(std::move(a)), b_(std::move(b)) {}
  bool DrawsBlink() const override { return a_->DrawsBlink(); }
  double MinGap() const override { return a_->MinGap(); }
  void Write(const ScreenLook& look, bool blinkOn, double start, double duration) override {
    a_->Write(look, blinkOn, start, duration);
    b_->Write(look, blinkOn, start, duration);
    ++frames;
  }
  bool Close(std::string& error) override {
    bool a = a_->Close(error), b = b_->Close(error);
    return a && b;
  }

 private:
  std::unique_ptr<RecordWriter> a_, b_;
};

}  // namespace pav::testing
