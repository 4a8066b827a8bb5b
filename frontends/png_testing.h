// SPDX-License-Identifier: MIT
// Test helper: a PNG file read back with libpng as RGB dots, to look at
// what the PNG writers made and at browser screenshots.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pav::testing {

struct PngPixels {
  int width = 0, height = 0;  // 0 when the file could not be read
  std::vector<uint8_t> rgb;   // 3 bytes a dot, row after row
  bool ok() const { return width > 0; }
  uint32_t at(int x, int y) const {
    size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return uint32_t(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  }
};

inline PngPixels ReadPng(const std::string& path) {
  PngPixels p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    p.width = int(image.width);
    p.height = int(image.height);
  }
  return p;
}

}  // namespace pav::testing
