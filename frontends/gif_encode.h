// SPDX-License-Identifier: MIT
// Animated GIFs from indexed pictures: each frame is a whole picture of
// palette indexes with how long it shows; what is written is as small as
// the format allows without changing what a viewer shows.
//
// - One global palette of at most 16 colours (padded to a power of two),
//   looping forever.
// - The first frame is the whole picture.  Every later one is the smallest
//   rectangle of dots that changed since, drawn over the picture shown
//   before (disposal "do not dispose"); inside it, dots that did not change
//   are a transparent index when that makes the frame smaller: stretches
//   of them in several colours, or long ones, while a short stretch in one
//   colour keeps it, to make one run with the changed dots around it.
// - Each frame's LZW code size is the smallest its indexes need.
// - A frame that changes nothing is no frame: its time is added to the
//   frame before (a delay longer than the format takes goes on in an empty
//   frame of one transparent dot).
//
// So a frame is written only once the next one shows whether it changes
// anything; frames are compressed a few at a time (frontends/gif_lzw.h).  The
// bytes ready so far are in `out`, for the caller to take.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontends/gif_lzw.h"
#include "frontends/palette.h"

namespace pav {

// A frame on its way to the file: its rectangle, its two candidate forms
// and, once compressed, the codes of the one kept.
struct GifFrame {
  int x = 0, y = 0, width = 0, height = 0;
  long delay = 0;                   // hundredths of a second
  std::vector<uint8_t> dots;        // the rectangle's indexes
  std::vector<uint8_t> clear;       // ... with the unchanged ones transparent
  bool hasClear = false;
  int transparent = -1;             // the transparent index of `clear`
  int dotsCodeSize = 2, clearCodeSize = 2;
  LzwSpace dotsCodes, clearCodes;
  bool compressed = false;
  bool keptClear = false;
};

// Frames compressed together (their streams wait for memory together).
inline constexpr int kGifBatch = 4;

struct GifStream {
  int width = 0, height = 0;
  int paletteBits = 1;         // the palette has 2^paletteBits entries
  std::vector<uint8_t> shown;  // what a viewer shows after the frames so far
  // The frames not yet written, oldest first from frames[first]: all but
  // the last have their delays; they are compressed kGifBatch at a time.
  GifFrame frames[kGifBatch];
  int first = 0, held = 0;
  std::string out;             // bytes ready to be written
  long count = 0;              // frames made
};

// The header: the screen's size and the palette (1 to 16 colours).
void BeginGif(GifStream& g, int width, int height, std::span<const Rgb> palette);
// A rectangle of dots.
struct GifRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A picture of width x height indexes into the palette, shown for delay
// hundredths of a second (at least 1).  A caller that knows where the
// picture can differ from the one before may say so (changed): the dots
// outside are then not compared.
void AddGifFrame(GifStream& g, std::span<const uint8_t> picture, long delay, const GifRect* changed = nullptr);
// The last frame and the trailer.
void EndGif(GifStream& g);

}  // namespace pav
