// SPDX-License-Identifier: MIT
// The VGA palette as 24-bit colours and the nearest xterm and ANSI colours.
#include "frontends/palette.h"

namespace pav {

// Converts between the PC's 16 text colours, 24-bit colour and what a terminal or monochrome
// monitor can show. The palette here is the base: NearestVga searches it, and MonitorPalette
// returns it unless the adapter is monochrome. Nearest256 searches the colours that Xterm256Rgb
// computes, and both searches share one squared distance.
const std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

bool ParseColorDepth(const std::string& text, ColorDepth& out) {
  if (text == "truecolor") {
    out = ColorDepth::TrueColor;
  } else if (text == "256") {
    out = ColorDepth::Cube256;
  } else if (text == "16") {
    out = ColorDepth::Ansi16;
  } else {
    // Any other text, "auto" included, leaves out untouched, so the caller must settle it.
    return false;
  }
  return true;
}

namespace {

constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// xterm's default first 16 colours.
constexpr Rgb kXtermBasic[16] = {
    {0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
    {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
    {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

int Distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  // Left squared, as only the order matters; the largest value, 3 * 255 * 255 = 195075, fits an
  // int.
  return dr * dr + dg * dg + db * db;
}

}  // namespace

Rgb Xterm256Rgb(int index) {
  if (index < 0 || index > 255) return {};
  if (index < 16) return kXtermBasic[index];
  if (index < 232) {
    int i = index - 16;
    // Three base-6 digits, red first: index 110 gives i = 94, digits 2, 3, 4 and so {135, 175,
    // 215}.
    return {kCubeLevels[i / 36], kCubeLevels[(i / 6) % 6], kCubeLevels[i % 6]};
  }
  // Greys run from 8 at index 232 to 238 at 255.
  uint8_t grey = uint8_t(8 + 10 * (index - 232));
  return {grey, grey, grey};
}

int Nearest256(Rgb c) {
  // Starts at 16 because terminals let users change the first 16 colours. On equal distance the
  // lower index wins.
  int best = 16, bestDistance = Distance(c, Xterm256Rgb(16));
  for (int i = 17; i < 256; ++i) {
    int d = Distance(c, Xterm256Rgb(i));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int NearestVga(Rgb c, int count) {
  int best = 0;
  // count limits the search to the first colours, 8 for the dark ones alone, and never goes past
  // 16.
  for (int k = 1; k < count && k < 16; ++k) {
    if (Distance(c, kVgaPalette[size_t(k)]) < Distance(c, kVgaPalette[size_t(best)])) best = k;
  }
  return best;
}

int AnsiColorFor(int pcColor) {
  // The PC orders blue, green, red as bits 0, 1, 2; ANSI orders red,
  // green, blue.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  pcColor &= 15;
  // The brightness bit is carried over: 9, bright blue, gives 4 + 8 = 12.
  return kAnsi[pcColor & 7] + (pcColor & 8);
}

MonoColours MonoLookOf(uint8_t attr) {
  MonoColours c;
  // The mask drops brightness and blink, so 0x08 and 0x80 are as blank as 0x00, and 0x78 is
  // reversed like 0x70.
  switch (attr & 0x77) {
    case 0x00:
      c.fg = 0;
      break;
    case 0x70:
      c.fg = 0;
      c.bg = 7;
      break;
    default:
      c.fg = (attr & 0x08) ? 15 : 7;
      // Foreground 1 is underlined, so 0x09 is both bright and underlined.
      c.underline = (attr & 0x07) == 0x01;
      break;
  }
  return c;
}

std::array<Rgb, 16> MonitorPalette(AdapterKind adapter, const std::string& monoColor) {
  if (!IsMonochromeAdapter(adapter)) return kVgaPalette;
  Rgb normal{0x00, 0xC0, 0x00}, bright{0x66, 0xFF, 0x66};
  if (monoColor == "amber") {
    normal = {0xC8, 0x80, 0x00};
    bright = {0xFF, 0xC0, 0x30};
  } else if (monoColor == "white") {
    normal = {0xB0, 0xB0, 0xB0};
    bright = {0xFF, 0xFF, 0xFF};
  }
  std::array<Rgb, 16> p{};
  // Entry 0 stays as initialised, 1 to 7 take the normal shade and 8 to 15 the bright one; an
  // unknown colour name leaves green.
  for (int i = 1; i < 16; ++i) p[size_t(i)] = i < 8 ? normal : bright;
  return p;
}

}  // namespace pav
