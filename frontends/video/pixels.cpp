// SPDX-License-Identifier: MIT
// Dots to YUV 4:2:0 planes.
#include "frontends/video/pixels.h"

#include <cmath>
#include <cstring>

namespace pav::video {

namespace {

struct Yuv {
  std::array<uint8_t, 16> y, u, v;
};

uint8_t Clamp(double x) { return uint8_t(std::lround(x < 0 ? 0 : x > 255 ? 255 : x)); }

// White (255, 255, 255) gives y 235 and u and v 128; black gives 16, 128, 128; pure red gives 81,
// 90, 240.
Yuv ColoursOf(const uint8_t* palette) {
  Yuv c;
  for (int i = 0; i < 16; ++i) {
    double r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
    c.y[size_t(i)] = Clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
    c.u[size_t(i)] = Clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
    c.v[size_t(i)] = Clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
  }
  return c;
}

}  // namespace

void ConvertPicture(PixelConverter& c, const uint8_t* dots, const uint8_t* palette, const Planes& out) {
  const int w = c.width, s = c.scale, pw = w * s, ph = c.height * s;
  const size_t count = size_t(w) * size_t(c.height);
  // Every row is stale on the first call and after a palette change, even where the dots are the
  // same.
  bool all = !c.converted || std::memcmp(palette, c.palette.data(), c.palette.size()) != 0;
  if (c.shown.size() != count) c.shown.assign(count, 0), all = true;
  std::vector<bool> changed(size_t(c.height), all);
  for (int y = 0; y < c.height && !all; ++y) {
    changed[size_t(y)] = std::memcmp(dots + size_t(y) * size_t(w), c.shown.data() + size_t(y) * size_t(w), size_t(w)) != 0;
  }
  const Yuv yuv = ColoursOf(palette);
  // Which dot each pixel column shows, and the colour sums of two dots.
  std::vector<int> dotOf(size_t(pw) + 1);
  for (int px = 0; px < pw; ++px) dotOf[size_t(px)] = px / s;
  // Indexed by left colour * 16 + right colour. Sums reach 510, too much for a byte, and are left
  // undivided so that rounding happens once, over all four pixels.
  std::array<uint16_t, 256> uPair, vPair;
  for (int a = 0; a < 16; ++a) {
    for (int b = 0; b < 16; ++b) {
      uPair[size_t(a * 16 + b)] = uint16_t(yuv.u[size_t(a)] + yuv.u[size_t(b)]);
      vPair[size_t(a * 16 + b)] = uint16_t(yuv.v[size_t(a)] + yuv.v[size_t(b)]);
    }
  }
  for (int py = 0; py < ph; ++py) {
    if (!changed[size_t(py / s)]) continue;
    const uint8_t* row = dots + size_t(py / s) * size_t(w);
    uint8_t* luma = out.y + size_t(py) * size_t(out.yPitch);
    // The mask keeps the index within the 16 colours whatever the dot's byte holds.
    for (int px = 0; px < pw; ++px) luma[px] = yuv.y[row[dotOf[size_t(px)]] & 15];
  }
  for (int cy = 0; cy < ph / 2; ++cy) {
    // The two pixel rows under one colour row can belong to different dot rows. At scale 3, cy 1
    // covers pixel rows 2 and 3, which show dot rows 0 and 1, so a change in either calls for a
    // new mean.
    int ra = 2 * cy / s, rb = (2 * cy + 1) / s;
    if (!changed[size_t(ra)] && !changed[size_t(rb)]) continue;
    const uint8_t* a = dots + size_t(ra) * size_t(w);
    const uint8_t* b = dots + size_t(rb) * size_t(w);
    uint8_t* u = out.u + size_t(cy) * size_t(out.uPitch);
    uint8_t* v = out.v + size_t(cy) * size_t(out.vPitch);
    for (int cx = 0; cx < pw / 2; ++cx) {
      int left = dotOf[size_t(2 * cx)], right = dotOf[size_t(2 * cx + 1)];
      size_t up = size_t((a[left] & 15) * 16 + (a[right] & 15)), down = size_t((b[left] & 15) * 16 + (b[right] & 15));
      // Adding 2 rounds to the nearest: values 90, 90, 90 and 128 sum to 398, and 400 / 4 gives
      // 100.
      u[cx] = uint8_t((uPair[up] + uPair[down] + 2) / 4);
      v[cx] = uint8_t((vPair[up] + vPair[down] + 2) / 4);
    }
  }
  // Stored last, since the comparison above needs the previous picture. The next call must get the
  // same planes, as rows equal to these dots are not written again.
  std::memcpy(c.shown.data(), dots, count);
  std::memcpy(c.palette.data(), palette, c.palette.size());
  c.converted = true;
}

}  // namespace pav::video
