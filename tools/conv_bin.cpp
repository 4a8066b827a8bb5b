// SPDX-License-Identifier: MIT
// Binary text and XBin decoding.
#include "tools/conv_bin.h"

#include <algorithm>
#include <cstring>

#include "tools/conv_sauce.h"

namespace pav {

namespace {

// Turns character and attribute bytes into canvas cells, and writes 80 x 25 screens back out as
// binary text or compressed XBin. ReadXBin checks the header, steps past the palette and font, and
// gathers the image in a vector of its own, raw or through Uncompress. Both readers change the
// canvas only after their checks have passed, so a failed read leaves it as it was. The writers
// take cells through CellOf, which fills up short input, and EncodeXBin compresses row by row, so
// none of its runs crosses the end of a row.
constexpr size_t kXBinHeader = 11;
constexpr uint8_t kHasPalette = 1, kHasFont = 2, kCompressed = 4, kIce = 8, kFont512 = 16;

// Decodes the compressed runs into cells; false when the data ends early.
bool Uncompress(std::span<const uint8_t> data, size_t cells, std::vector<uint16_t>& out,
                std::string& error) {
  size_t i = 0;
  // The size of out is the count of cells done, so the caller passes it in empty.
  while (out.size() < cells) {
    if (i >= data.size()) {
      error = "the compressed image ends after " + std::to_string(out.size()) + " of " +
              std::to_string(cells) + " cells";
      return false;
    }
    // The byte C4h gives kind 3 and count 5: its top bits are 3, and its low six bits hold 4, one
    // less than the count.
    int kind = data[i] >> 6, count = (data[i] & 0x3F) + 1;
    ++i;
    // The bytes that follow the run byte: for a count of 3 they are 6, 4, 4 and 2 for kinds 0 to
    // 3.
    size_t need = kind == 0 ? size_t(count) * 2 : kind == 3 ? 2 : size_t(count) + 1;
    // Checked for the whole run before any of it is decoded, so the indexing below stays inside
    // data.
    if (i + need > data.size()) {
      error = "a compressed run is cut off at byte " + std::to_string(kXBinHeader + i);
      return false;
    }
    // A run that goes past the last cell is trimmed there. Only the total is counted, so a run may
    // cross from one row into the next.
    for (int k = 0; k < count && out.size() < cells; ++k) {
      uint8_t ch = 0, attr = 0;
      if (kind == 0) ch = data[i + 2 * k], attr = data[i + 2 * k + 1];
      if (kind == 1) ch = data[i], attr = data[i + 1 + k];
      if (kind == 2) attr = data[i], ch = data[i + 1 + k];
      if (kind == 3) ch = data[i], attr = data[i + 1];
      out.push_back(uint16_t(ch | (attr << 8)));
    }
    i += need;
  }
  return true;
}

// A run byte has six bits for the count minus one, 0 to 63.
constexpr int kLongestRun = 64;

// The cells from i on that repeat what first(cell) gives, up to a run's length.
template <class Key>
int RunLength(std::span<const uint16_t> row, size_t i, Key key) {
  // Cell i matches itself, so the result is at least 1; i must lie inside the row.
  int n = 1;
  while (i + size_t(n) < row.size() && n < kLongestRun && key(row[i + size_t(n)]) == key(row[i])) ++n;
  return n;
}

uint8_t Ch(uint16_t c) { return uint8_t(c & 0xFF); }
uint8_t Attr(uint16_t c) { return uint8_t(c >> 8); }
// The key that compares character and attribute together.
uint16_t Whole(uint16_t c) { return c; }

// One row as runs.  Equal cells (3 bytes for up to 64) beat anything when
// two or more repeat; a shared character or attribute (2 bytes and one a
// cell) when three or more share it; else the cells are taken whole
// (1 byte and two a cell) up to where such a run would start.
void CompressRow(std::span<const uint16_t> row, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < row.size()) {
    int equal = RunLength(row, i, Whole), chars = RunLength(row, i, Ch), attrs = RunLength(row, i, Attr);
    if (equal >= 2) {
      // Five cells of 0741h become C4h 41h 07h.
      out.insert(out.end(), {uint8_t(0xC0 | (equal - 1)), Ch(row[i]), Attr(row[i])});
      i += size_t(equal);
    } else if (chars >= 3 || attrs >= 3) {
      // Here equal is 1, so the next cell differs in its character or its attribute, and one of
      // chars and attrs is 1 as well. The longer one is therefore the run that qualified, and
      // there is no tie to settle.
      bool byChar = chars >= attrs;
      int n = std::max(chars, attrs);
      // The cells 0741h, 0742h, 0743h share an attribute and become 82h 07h 41h 42h 43h.
      out.push_back(uint8_t((byChar ? 0x40 : 0x80) | (n - 1)));
      out.push_back(byChar ? Ch(row[i]) : Attr(row[i]));
      for (int k = 0; k < n; ++k) out.push_back(byChar ? Attr(row[i + size_t(k)]) : Ch(row[i + size_t(k)]));
      i += size_t(n);
    } else {
      // Cell i is already known to start no better run, so the search begins at the one after it.
      size_t end = i + 1;
      while (end < row.size() && end - i < size_t(kLongestRun) && RunLength(row, end, Whole) < 2 &&
             RunLength(row, end, Ch) < 3 && RunLength(row, end, Attr) < 3) {
        ++end;
      }
      // Kind 0 has both top bits clear, so the count minus one, at most 63, is the whole byte.
      out.push_back(uint8_t(end - i - 1));
      for (size_t k = i; k < end; ++k) out.insert(out.end(), {Ch(row[k]), Attr(row[k])});
      i = end;
    }
  }
}

// Input shorter than a screen is filled up with blanks instead of being read past its end.
uint16_t CellOf(std::span<const uint16_t> cells, size_t i) { return i < cells.size() ? cells[i] : kBlankCell; }

}  // namespace

bool UsesBit7(std::span<const uint16_t> cells) {
  // The attribute is the high byte of a cell, so its bit 7 is bit 15 of the word.
  return std::any_of(cells.begin(), cells.end(), [](uint16_t c) { return (c & 0x8000) != 0; });
}

std::vector<uint8_t> EncodeBin(std::span<const uint16_t> cells, bool ice) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < 2000; ++i) out.insert(out.end(), {Ch(CellOf(cells, i)), Attr(CellOf(cells, i))});
  // The size is taken before the record is appended, so it counts the 4000 image bytes alone.
  std::vector<uint8_t> sauce = MakeSauce(kSauceBinaryText, uint32_t(out.size()), ice && UsesBit7(cells));
  out.insert(out.end(), sauce.begin(), sauce.end());
  return out;
}

std::vector<uint8_t> EncodeXBin(std::span<const uint16_t> cells, bool ice) {
  std::vector<uint8_t> out = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16,
                              uint8_t(kCompressed | (ice && UsesBit7(cells) ? kIce : 0))};
  std::vector<uint16_t> screen(2000);
  for (size_t i = 0; i < 2000; ++i) screen[i] = CellOf(cells, i);
  for (size_t row = 0; row < 25; ++row) CompressRow(std::span(screen).subspan(row * 80, 80), out);
  return out;
}

int BinWidthOfSize(size_t bytes) {
  size_t cells = bytes / 2;
  // 8000 bytes are 4000 cells, 25 whole rows of 160, and so keep the default; so does a file
  // without any cells.
  if (cells > 0 && cells % 80 == 0 && cells % kDefaultBinWidth != 0) return 80;
  return kDefaultBinWidth;
}

bool ReadBin(std::span<const uint8_t> bytes, Canvas& canvas, std::string& error) {
  size_t cells = bytes.size() / 2;
  if (cells == 0) {
    error = "no character cells in the file";
    return false;
  }
  // Rounded up, so a last row that is cut short still gets its place: 2000 cells at width 160 make
  // 13 rows, and EnsureRows leaves the second half of the last one blank. The width must not be 0
  // here.
  size_t rows = (cells + size_t(canvas.width) - 1) / size_t(canvas.width);
  if (rows > size_t(kMaxCanvasRows)) {
    error = "the art is taller than " + std::to_string(kMaxCanvasRows) + " lines";
    return false;
  }
  EnsureRows(canvas, int(rows));
  for (size_t i = 0; i < cells; ++i) canvas.cells[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return true;
}

ArtReport ReadXBin(std::span<const uint8_t> bytes, Canvas& canvas) {
  ArtReport r;
  // The length is tested first, since memcmp and the header fields below read bytes 0 to 10.
  if (bytes.size() < kXBinHeader || std::memcmp(bytes.data(), "XBIN\x1A", 5) != 0) {
    r.error = "not an XBin file (no XBIN header)";
    return r;
  }
  int width = bytes[5] | (bytes[6] << 8), height = bytes[7] | (bytes[8] << 8);
  int fontHeight = bytes[9], flags = bytes[10];
  // These limits also bound the reserve below, to 10 million cells.
  if (width == 0 || height == 0 || width > kMaxCanvasWidth || height > kMaxCanvasRows) {
    r.error = "unusable size " + std::to_string(width) + "x" + std::to_string(height);
    return r;
  }
  size_t at = kXBinHeader;
  Palette16 palette = kVgaPalette;
  // A palette that is cut off is not read here; the step past it below makes the check of at
  // report it.
  if ((flags & kHasPalette) && at + 48 <= bytes.size()) {
    for (size_t i = 0; i < 16; ++i) palette[i] = SixBitRgb(bytes[at + 3 * i], bytes[at + 3 * i + 1], bytes[at + 3 * i + 2]);
  }
  if (flags & kHasPalette) at += 48;
  size_t fontAt = at;
  if (flags & kHasFont) {
    if (fontHeight < 1 || fontHeight > 32) {
      r.error = "font height " + std::to_string(fontHeight) + " out of range 1-32";
      return r;
    }
    at += size_t(fontHeight) * ((flags & kFont512) ? 512 : 256);
  }
  // Covers palette and font at once, and must come before the subspan calls, which need offsets
  // inside the file.
  if (at > bytes.size()) {
    r.error = "the file ends inside its palette or font";
    return r;
  }
  if (flags & kFont512) {
    r.notes.push_back("its own 512-character font is ignored");
  } else if (flags & kHasFont) {
    std::string note = OwnFontNote(bytes.subspan(fontAt, size_t(fontHeight) * 256), fontHeight);
    if (!note.empty()) r.notes.push_back(note);
  }
  if (palette != kVgaPalette) r.notes.push_back(kOwnPaletteNote);
  size_t cells = size_t(width) * size_t(height);
  std::span<const uint8_t> data = bytes.subspan(at);
  std::vector<uint16_t> out;
  out.reserve(cells);
  if (flags & kCompressed) {
    if (!Uncompress(data, cells, out, r.error)) return r;
  } else {
    // Only missing bytes are an error; what follows the last cell is ignored.
    if (data.size() < cells * 2) {
      r.error = "the image ends after " + std::to_string(data.size() / 2) + " of " +
                std::to_string(cells) + " cells";
      return r;
    }
    for (size_t i = 0; i < cells; ++i) out.push_back(uint16_t(data[2 * i] | (data[2 * i + 1] << 8)));
  }
  canvas.width = width;
  canvas.cells = std::move(out);
  canvas.ice = (flags & kIce) != 0;
  // Comes last because it rewrites the cells in place and reads the ice flag to tell background
  // from blink.
  ApplyPalette(canvas, palette);
  return r;
}

}  // namespace pav
