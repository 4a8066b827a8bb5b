// SPDX-License-Identifier: MIT
// Artworx and iCE Draw decoding.
#include "tools/conv_adf.h"

#include <cstring>
#include <string>

namespace pav {

namespace {

// The EGA palette entries that attribute colours 0-15 show.
constexpr uint8_t kIdfRun = 1;

// Indexed by colour, each value picks one of the file's 64 three-byte palette entries: colour 6 is
// entry 20, so its RGB starts at byte 60 of the palette.
constexpr size_t kAdfColourEntries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The caller's span must reach the highest entry named: entry 63 ends at byte 191 of Artworx's
// 192, entry 15 at byte 47 of iCE Draw's 48.
Palette16 PaletteAt(std::span<const uint8_t> bytes, const size_t (&entries)[16]) {
  Palette16 p{};
  for (size_t i = 0; i < 16; ++i) {
    size_t at = 3 * entries[i];
    p[i] = SixBitRgb(bytes[at], bytes[at + 1], bytes[at + 2]);
  }
  return p;
}

// The font and palette's notes, and the cells recoloured by the palette.
void Finish(ArtReport& r, Canvas& canvas, std::span<const uint8_t> font, const Palette16& palette) {
  if (std::string note = OwnFontNote(font, 16); !note.empty()) r.notes.push_back(note);
  if (palette != kVgaPalette) r.notes.push_back(kOwnPaletteNote);
  canvas.ice = true;
  ApplyPalette(canvas, palette);
}

// True means r.error is set and the caller must return at once; width must not be zero.
bool TooTall(ArtReport& r, size_t cells, int width) {
  if (cells / size_t(width) < size_t(kMaxCanvasRows)) return false;
  r.error = "the art is taller than " + std::to_string(kMaxCanvasRows) + " lines";
  return true;
}

}  // namespace

ArtReport ReadArtworx(std::span<const uint8_t> bytes, Canvas& canvas) {
  ArtReport r;
  // The two extra bytes guarantee at least one cell and keep the fixed palette and font subspans
  // below in range.
  if (bytes.size() < kAdfHeaderBytes + 2) {
    r.error = "not an Artworx file (shorter than its palette, font and one cell)";
    return r;
  }
  if (bytes[0] != 1) r.notes.push_back("version " + std::to_string(bytes[0]) + ", read as version 1");
  // An odd byte at the end is half a cell and is dropped by the division.
  size_t cells = (bytes.size() - kAdfHeaderBytes) / 2;
  if (TooTall(r, cells, 80)) return r;
  canvas.width = 80;
  canvas.cells.assign(cells, kBlankCell);
  for (size_t i = 0; i < cells; ++i) {
    size_t at = kAdfHeaderBytes + 2 * i;
    canvas.cells[i] = uint16_t(bytes[at] | bytes[at + 1] << 8);
  }
  EnsureRows(canvas, CanvasRows(canvas) + (cells % 80 ? 1 : 0));
  Finish(r, canvas, bytes.subspan(193, 4096), PaletteAt(bytes.subspan(1, 192), kAdfColourEntries));
  return r;
}

ArtReport ReadIceDraw(std::span<const uint8_t> bytes, Canvas& canvas) {
  ArtReport r;
  // The literal is split because "\x041" would be read as one longer hex escape.
  if (bytes.size() < kIdfHeaderBytes || std::memcmp(bytes.data(), "\x04" "1.", 3) != 0) {
    r.error = "not an iCE Draw file (no 04h \"1.\" header)";
    return r;
  }
  if (bytes.size() < kIdfHeaderBytes + kIdfFooterBytes) {
    r.error = "the file ends before its font and palette";
    return r;
  }
  // The right edge is inclusive and unsigned, so 79 gives a width of 80 and the width is never
  // zero.
  int right = bytes[8] | bytes[9] << 8;
  if (right + 1 > kMaxCanvasWidth) {
    r.error = "unusable width " + std::to_string(right + 1);
    return r;
  }
  canvas.width = right + 1;
  canvas.cells.clear();
  std::span<const uint8_t> data = bytes.subspan(kIdfHeaderBytes, bytes.size() - kIdfHeaderBytes - kIdfFooterBytes);
  for (size_t i = 0; i + 1 < data.size();) {
    size_t count = 1, pair = i;
    if (data[i] == kIdfRun) {
      // A run takes six bytes: 01 00 05 00 DB 07 adds five cells of 0x07DB. A count of zero adds
      // none.
      if (i + 6 > data.size()) {
        r.error = "a run is cut off at byte " + std::to_string(kIdfHeaderBytes + i);
        return r;
      }
      count = data[i + 2];
      pair = i + 4;
    }
    // Checked before the insert, so repeated runs cannot grow the canvas past the limit.
    if (TooTall(r, canvas.cells.size() + count, canvas.width)) return r;
    canvas.cells.insert(canvas.cells.end(), count, uint16_t(data[pair] | data[pair + 1] << 8));
    i = pair + 2;
  }
  if (canvas.cells.empty()) {
    r.error = "no character cells in the file";
    return r;
  }
  // Rounds up to keep a partly filled last row: 81 cells at width 80 need 2 rows.
  EnsureRows(canvas, int((canvas.cells.size() + size_t(canvas.width) - 1) / size_t(canvas.width)));
  size_t footer = bytes.size() - kIdfFooterBytes;
  constexpr size_t kInOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  Finish(r, canvas, bytes.subspan(footer, 4096), PaletteAt(bytes.subspan(footer + 4096, 48), kInOrder));
  return r;
}

}  // namespace pav
