// SPDX-License-Identifier: MIT
// PNG files of text-mode pictures: palette images with the 16 VGA colours,
// or RGB images of pictures in colours of their own, each dot scaled to a
// square of scale x scale pixels.
#pragma once

#include <string>

#include "frontends/output_file.h"
#include "frontends/record_render.h"

namespace pav {

struct PngSettings {
  int scale = 1;           // 1 to 8
  bool fastest = false;    // least compression, for frame sequences
};

// Writes the picture; false with a message in error when the file cannot
// be written.
bool WritePng(const std::string& path, const Picture& picture, const PngSettings& s,
              std::string& error, const InputCheck& inputs = {});
bool WritePng(const std::string& path, const RgbPicture& picture, const PngSettings& s,
              std::string& error, const InputCheck& inputs = {});

}  // namespace pav
