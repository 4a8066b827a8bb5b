// SPDX-License-Identifier: MIT
// TundraDraw decoding.
#include "tools/conv_tundra.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pav {

namespace {

// Compared as whole values, not tested as bits: 3 and 5 are ordinary characters.
constexpr uint8_t kPosition = 1, kForeground = 2, kBackground = 4, kBoth = 6;

uint32_t BigEndian(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The first of the four bytes is the unused 00 of 00RRGGBBh.
Rgb ColourAt(std::span<const uint8_t> b, size_t at) { return {b[at + 1], b[at + 2], b[at + 3]}; }

// The bytes a command takes after its own.
size_t Operands(uint8_t command) {
  switch (command) {
    case kPosition: return 8;
    case kForeground: case kBackground: return 5;
    case kBoth: return 9;
    default: return 0;
  }
}

// The own flag is set, so the PNG export uses these colours instead of the cell's attribute.
struct Pen {
  int row = 0, col = 0;
  CellColours colours{kVgaPalette[7], kVgaPalette[0], true};
};

bool Draw(Canvas& canvas, Pen& pen, uint8_t ch, ArtReport& r) {
  // Wrapping waits for the next character, so art that ends in the last column adds no empty row.
  if (pen.col >= canvas.width) pen.row += 1, pen.col = 0;
  // Tested before the canvas grows, so a far cursor move cannot make it allocate rows beyond the
  // limit.
  if (pen.row >= kMaxCanvasRows) {
    r.error = "the art is taller than " + std::to_string(kMaxCanvasRows) + " lines";
    return false;
  }
  EnsureRows(canvas, pen.row + 1);
  // Keeps colours index for index with cells; cells not drawn get default colours.
  canvas.colours.resize(canvas.cells.size(), CellColours{});
  size_t at = size_t(pen.row) * size_t(canvas.width) + size_t(pen.col);
  canvas.cells[at] = uint16_t(ch | NearestAttribute(pen.colours, true) << 8);
  canvas.colours[at] = pen.colours;
  ++pen.col;
  return true;
}

}  // namespace

ArtReport ReadTundra(std::span<const uint8_t> bytes, Canvas& canvas) {
  ArtReport r;
  if (bytes.size() < kTundraHeaderBytes || std::memcmp(bytes.data(), "\x18TUNDRA24", 9) != 0) {
    r.error = "not a TundraDraw file (no TUNDRA24 header)";
    return r;
  }
  canvas.ice = true;
  Pen pen;
  for (size_t i = kTundraHeaderBytes; i < bytes.size(); ++i) {
    uint8_t b = bytes[i], ch = b;
    if (size_t n = Operands(b); n > 0) {
      // Counts the bytes after the command: i is below the size, so this cannot wrap.
      if (bytes.size() - i - 1 < n) {
        r.error = "a command is cut off at byte " + std::to_string(i);
        return r;
      }
      if (b == kPosition) {
        // Clamped while unsigned, so FFFFFFFFh does not turn negative. A row at the limit is an
        // error only once something is drawn there.
        pen.row = int(std::min<uint32_t>(BigEndian(bytes, i + 1), kMaxCanvasRows));
        pen.col = int(std::min<uint32_t>(BigEndian(bytes, i + 5), uint32_t(canvas.width - 1)));
        i += n;
        continue;
      }
      // The character follows the command byte, then the colours: for 06h the foreground at i + 2
      // and the background at i + 6.
      ch = bytes[i + 1];
      if (b != kBackground) pen.colours.fg = ColourAt(bytes, i + 2);
      if (b == kBackground) pen.colours.bg = ColourAt(bytes, i + 2);
      if (b == kBoth) pen.colours.bg = ColourAt(bytes, i + 6);
      // The loop's own ++i then steps over the command byte.
      i += n;
    }
    if (!Draw(canvas, pen, ch, r)) return r;
  }
  // A file of header or cursor moves alone still yields one row.
  if (canvas.cells.empty()) EnsureRows(canvas, 1);
  canvas.colours.resize(canvas.cells.size(), CellColours{});
  return r;
}

}  // namespace pav
