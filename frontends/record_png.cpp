// SPDX-License-Identifier: MIT
// Writing pictures with libpng.  Every dot of a Picture is a palette index,
// so it is written with a bit depth of 4 and the VGA palette; an RgbPicture
// is written in 8-bit RGB.
#include "frontends/record_png.h"

#include <png.h>

#include <bit>
#include <cstring>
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

// Two dots to a byte, the first in the high half: eight dots at a time as
// one little-endian word, then the rest one pair at a time.
void PackPairs(const uint8_t* dots, size_t count, png_byte* row) {
  static_assert(std::endian::native == std::endian::little);
  constexpr uint64_t kLow = 0x0F0F0F0F0F0F0F0Full;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t w;
    std::memcpy(&w, dots + i, 8);
    // each even byte: its dot in the high half, the next dot in the low
    uint64_t pairs = ((w & kLow) << 4 | ((w >> 8) & kLow)) & 0x00FF00FF00FF00FFull;
    pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFFull;
    auto packed = uint32_t(pairs | pairs >> 16);
    std::memcpy(row + i / 2, &packed, 4);
  }
  for (; i + 1 < count; i += 2) row[i / 2] = png_byte((dots[i] & 0x0F) << 4 | (dots[i + 1] & 0x0F));
  if (count % 2) row[count / 2] = png_byte((dots[count - 1] & 0x0F) << 4);
}

// One output row: the picture's row y, each dot repeated scale times (in
// wide, a row of the scaled width), two dots to a byte.
void PackRow(const Picture& p, int y, int scale, std::vector<uint8_t>& wide, std::vector<png_byte>& row) {
  const uint8_t* dots = &p.dots[size_t(y) * size_t(p.width)];
  if (scale == 1) return PackPairs(dots, size_t(p.width), row.data());
  for (int x = 0; x < p.width; ++x) std::memset(&wide[size_t(x) * size_t(scale)], dots[x], size_t(scale));
  PackPairs(wide.data(), wide.size(), row.data());
}

// (Three bytes a dot: no room for a row of the scaled width is needed.)
void PackRow(const RgbPicture& p, int y, int scale, std::vector<uint8_t>&, std::vector<png_byte>& row) {
  int width = p.width * scale;
  for (int x = 0; x < width; ++x) {
    const Rgb& c = p.at(x / scale, y);
    row[size_t(3 * x)] = c.r, row[size_t(3 * x + 1)] = c.g, row[size_t(3 * x + 2)] = c.b;
  }
}

// libpng reports errors by longjmp, so nothing with a destructor is made
// after the setjmp.
template <class Pic>
bool WriteRows(PngFile& file, const Pic& p, const PngSettings& s, int scale, std::vector<uint8_t>& wide,
               std::vector<png_byte>& row) {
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
    if (y % scale == 0) PackRow(p, y / scale, scale, wide, row);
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
  constexpr bool indexed = std::is_same_v<Pic, Picture>;
  size_t rowBytes = indexed ? size_t(picture.width * scale + 1) / 2 : size_t(picture.width * scale) * 3;
  std::vector<uint8_t> wide(indexed ? size_t(picture.width) * size_t(scale) : 0);
  std::vector<png_byte> row(rowBytes);
  if (!file.png || !file.info || !WriteRows(file, picture, s, scale, wide, row)) {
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
