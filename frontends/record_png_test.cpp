// SPDX-License-Identifier: MIT
// PNG pictures read back dot for dot: the packing of two dots to a byte at
// every scale, for widths that fill whole words and widths that leave a
// few dots over, or half a byte.
#include "frontends/record_png.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frontends/palette.h"
#include "frontends/png_testing.h"

namespace pav {
namespace {

uint32_t Rgb(int colour) {
  const auto& c = kVgaPalette[size_t(colour)];
  return uint32_t(c.r << 16 | c.g << 8 | c.b);
}

TEST(PngPictures, EveryDotKeepsItsColourAtEveryScale) {
  std::string path = ::testing::TempDir() + "pavpng_" + std::to_string(::getpid()) + ".png";
  for (int width : {720, 16, 13, 7, 1}) {
    Picture p;
    p.width = width;
    p.height = 3;
    p.dots.assign(size_t(width) * 3, 0);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < width; ++x) p.at(x, y) = uint8_t((x * 7 + y * 5 + x / 16) % 16);
    }
    for (int scale : {1, 2, 3}) {
      for (bool fastest : {false, true}) {
        SCOPED_TRACE("width " + std::to_string(width) + ", scale " + std::to_string(scale));
        std::string error;
        ASSERT_TRUE(WritePng(path, p, PngSettings{scale, fastest}, error)) << error;
        testing::PngPixels read = testing::ReadPng(path);
        ASSERT_EQ(read.width, width * scale);
        ASSERT_EQ(read.height, 3 * scale);
        int wrong = 0;
        for (int y = 0; y < read.height; ++y) {
          for (int x = 0; x < read.width; ++x) wrong += read.at(x, y) != Rgb(p.at(x / scale, y / scale));
        }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace pav
