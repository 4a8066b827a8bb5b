// SPDX-License-Identifier: MIT
// The recorders' pictures (a PC colour number per dot) as the planes of a
// YUV 4:2:0 picture, the codecs' common pixels: each dot scaled to a
// square of pixels, each colour converted once per palette (BT.601, the
// limited range players expect), the colour planes the mean of each two
// by two pixels.  Only the rows whose dots changed since the picture
// before are converted again, since most frames of a show change a few.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pav::video {

struct Planes {
  uint8_t* y;
  uint8_t* u;
  uint8_t* v;
  int yPitch, uPitch, vPitch;
};

struct PixelConverter {
  int width = 0, height = 0, scale = 1;  // dots, and pixels per dot
  std::vector<uint8_t> shown;            // the dots converted last
  std::array<uint8_t, 48> palette{};     // the palette they were converted in
  bool converted = false;
};

// Converts the dots (width x height) into planes of (width x scale) x
// (height x scale) pixels, which hold the conversion made before.
void ConvertPicture(PixelConverter& c, const uint8_t* dots, const uint8_t* palette, const Planes& out);

}  // namespace pav::video
