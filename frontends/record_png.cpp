// SPDX-License-Identifier: MIT
// Writing pictures with libpng.  Every dot of a Picture is a palette index,
// so it is written with a bit depth of 4 and the VGA palette; an RgbPicture
// is written in 8-bit RGB.
#include "frontends/record_png.h"

#include <png.h>

#include <type_traits>
#include <vector>

#include "frontends/output_file.h"
#include "frontends/palette.h"

namespace pav {

namespace {

struct PngFile {
  OutputFile out;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngFile() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

// libpng's output goes through the checked file; a failed write ends the
// picture (libpng's error path), and the file keeps the reason.
void PutBytes(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<OutputFile*>(png_get_io_ptr(png));
  if (!out->Write(data, n)) png_error(png, "write failed");
}

void Flush(png_structp) {}

// One output row: the picture's row y, each dot repeated scale times, two
// dots to a byte.
void PackRow(const Picture& p, int y, int scale, std::vector<png_byte>& row) {
  std::fill(row.begin(), row.end(), 0);
  int width = p.width * scale;
  for (int x = 0; x < width; ++x) {
    uint8_t dot = p.at(x / scale, y) & 0x0F;
    row[size_t(x / 2)] |= png_byte((x % 2 == 0) ? dot << 4 : dot);
  }
}

void PackRow(const RgbPicture& p, int y, int scale, std::vector<png_byte>& row) {
  int width = p.width * scale;
  for (int x = 0; x < width; ++x) {
    const Rgb& c = p.at(x / scale, y);
    row[size_t(3 * x)] = c.r, row[size_t(3 * x + 1)] = c.g, row[size_t(3 * x + 2)] = c.b;
  }
}

// libpng reports errors by longjmp, so nothing with a destructor is made
// after the setjmp.
template <class Pic>
bool WriteRows(PngFile& file, const Pic& p, const PngSettings& s, int scale, std::vector<png_byte>& row) {
  constexpr bool indexed = std::is_same_v<Pic, Picture>;
  if (setjmp(png_jmpbuf(file.png))) return false;
  png_set_write_fn(file.png, &file.out, PutBytes, Flush);
  png_set_IHDR(file.png, file.info, png_uint_32(p.width * scale), png_uint_32(p.height * scale),
               indexed ? 4 : 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {kVgaPalette[i].r, kVgaPalette[i].g, kVgaPalette[i].b};
  if (indexed) png_set_PLTE(file.png, file.info, palette, 16);
  if (s.fastest) {
    png_set_compression_level(file.png, 1);
    png_set_filter(file.png, 0, PNG_FILTER_NONE);
  }
  png_write_info(file.png, file.info);
  for (int y = 0; y < p.height * scale; ++y) {
    if (y % scale == 0) PackRow(p, y / scale, scale, row);
    png_write_row(file.png, row.data());
  }
  png_write_end(file.png, file.info);
  return true;
}

template <class Pic>
bool WriteAnyPng(const std::string& path, const Pic& picture, const PngSettings& s, std::string& error,
                 const InputCheck& inputs) {
  PngFile file;
  if (!file.out.Open(path, inputs)) {
    error = file.out.error();
    return false;
  }
  file.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (file.png) file.info = png_create_info_struct(file.png);
  int scale = s.scale < 1 ? 1 : (s.scale > 8 ? 8 : s.scale);
  size_t rowBytes = std::is_same_v<Pic, Picture> ? size_t(picture.width * scale + 1) / 2
                                                 : size_t(picture.width * scale) * 3;
  std::vector<png_byte> row(rowBytes);
  if (!file.png || !file.info || !WriteRows(file, picture, s, scale, row)) {
    error = file.out.ok() ? "cannot write " + path + ": the PNG could not be made" : file.out.error();
    return false;
  }
  if (!file.out.Commit()) {
    error = file.out.error();
    return false;
  }
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const Picture& picture, const PngSettings& s, std::string& error,
              const InputCheck& inputs) {
  return WriteAnyPng(path, picture, s, error, inputs);
}

bool WritePng(const std::string& path, const RgbPicture& picture, const PngSettings& s, std::string& error,
              const InputCheck& inputs) {
  return WriteAnyPng(path, picture, s, error, inputs);
}

}  // namespace pav
