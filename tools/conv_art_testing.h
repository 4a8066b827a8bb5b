// SPDX-License-Identifier: MIT
// Test helpers: files of the art formats made from parts, as their editors
// write them.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "frontends/palette.h"
#include "tools/conv_canvas.h"

namespace pav::testing {

inline void PutSixBit(std::vector<uint8_t>& out, const Rgb& c) {
  out.insert(out.end(), {uint8_t(c.r >> 2), uint8_t(c.g >> 2), uint8_t(c.b >> 2)});
}

// An Artworx file: its 64-colour palette holds the 16 at the EGA's places.
inline std::vector<uint8_t> Adf(const std::vector<uint8_t>& pairs, const Palette16& palette,
                                const std::vector<uint8_t>& font) {
  static constexpr int kEntry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::vector<uint8_t> out = {1};
  std::vector<uint8_t> ega(192, 0);
  for (size_t i = 0; i < 16; ++i) {
    std::vector<uint8_t> c;
    PutSixBit(c, palette[i]);
    std::copy(c.begin(), c.end(), ega.begin() + 3 * kEntry[i]);
  }
  out.insert(out.end(), ega.begin(), ega.end());
  out.insert(out.end(), font.begin(), font.end());
  out.insert(out.end(), pairs.begin(), pairs.end());
  return out;
}

// An iCE Draw file of the width, its image data as given.
inline std::vector<uint8_t> Idf(int width, const std::vector<uint8_t>& data, const Palette16& palette,
                                const std::vector<uint8_t>& font) {
  int right = width - 1;
  std::vector<uint8_t> out = {4, '1', '.', '4', 0, 0, 0, 0, uint8_t(right), uint8_t(right >> 8), 24, 0};
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), font.begin(), font.end());
  for (const Rgb& c : palette) PutSixBit(out, c);
  return out;
}

// TundraDraw's pieces: a character drawn as it is, or a command.
using TundraPiece = std::vector<uint8_t>;
inline void PutBig(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}
inline TundraPiece Position(uint32_t row, uint32_t col) {
  TundraPiece p = {1};
  PutBig(p, row);
  PutBig(p, col);
  return p;
}
inline TundraPiece Fore(uint8_t ch, uint32_t rgb) {
  TundraPiece p = {2, ch};
  PutBig(p, rgb);
  return p;
}
inline TundraPiece Back(uint8_t ch, uint32_t rgb) {
  TundraPiece p = {4, ch};
  PutBig(p, rgb);
  return p;
}
inline TundraPiece Both(uint8_t ch, uint32_t fg, uint32_t bg) {
  TundraPiece p = {6, ch};
  PutBig(p, fg);
  PutBig(p, bg);
  return p;
}
struct TundraItem {
  TundraPiece bytes;
  TundraItem(TundraPiece p) : bytes(std::move(p)) {}   // NOLINT: pieces read as a list
  TundraItem(char ch) : bytes{uint8_t(ch)} {}         // NOLINT
};
inline std::vector<uint8_t> Tundra(const std::vector<TundraItem>& items) {
  std::vector<uint8_t> out = {24, 'T', 'U', 'N', 'D', 'R', 'A', '2', '4'};
  for (const TundraItem& i : items) out.insert(out.end(), i.bytes.begin(), i.bytes.end());
  return out;
}

}  // namespace pav::testing
