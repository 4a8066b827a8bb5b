// SPDX-License-Identifier: MIT
// Placing and scaling the picture.
#include "frontends/window/layout.h"

#include <algorithm>
#include <array>

namespace pav::window {

namespace {

// The picture's height on the screen at a scale.
int PictureHeight(int sourceWidth, int sourceHeight, int scale, bool aspect43) {
  // In 4:3 the height comes from the width alone, so 720x400 and 720x350 pictures both stand 540
  // rows high at scale 1.
  return aspect43 ? sourceWidth * 3 / 4 * scale : sourceHeight * scale;
}

// The rectangle is not checked against the buffer, so callers clip it first. A zero width or
// height writes nothing.
void Fill(uint32_t* dst, int pitch, const Rect& r, uint32_t colour) {
  for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(dst + size_t(y) * size_t(pitch) + size_t(r.x), r.w, colour);
}

// Rectangles that do not meet give a width or height of 0, never a negative one, though x and y
// may then lie outside both.
Rect Clip(const Rect& r, const Rect& to) {
  int x0 = std::max(r.x, to.x), y0 = std::max(r.y, to.y);
  int x1 = std::min(r.x + r.w, to.x + to.w), y1 = std::min(r.y + r.h, to.y + to.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Fills the part of `outer` that is not in `inner` (which lies inside it).
void FillAround(uint32_t* dst, int pitch, const Rect& outer, const Rect& inner, uint32_t colour) {
  // An empty inner rectangle may have a position outside the outer one, which would throw off the
  // strips' sizes below.
  if (inner.w == 0 || inner.h == 0) {
    Fill(dst, pitch, outer, colour);
    return;
  }
  // The strips above and below take the full width, those at the sides only the inner height, so
  // no pixel is filled twice.
  Fill(dst, pitch, {outer.x, outer.y, outer.w, inner.y - outer.y}, colour);
  Fill(dst, pitch, {outer.x, inner.y + inner.h, outer.w, outer.y + outer.h - inner.y - inner.h}, colour);
  Fill(dst, pitch, {outer.x, inner.y, inner.x - outer.x, inner.h}, colour);
  Fill(dst, pitch, {inner.x + inner.w, inner.y, outer.x + outer.w - inner.x - inner.w, inner.h}, colour);
}

// Rows a and b mixed, wb/256 of b, into out: each channel on its own,
// rounded down.  Channel by channel in 16 bits (255 * 256 fits), so that
// the compiler does many dots at once; the alpha of two opaque dots stays
// opaque.  Where the processor has wider vectors than x86-64's first,
// they are used.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void MixRow(const uint32_t* a, const uint32_t* b, int wb, size_t n, uint32_t* out) {
  auto* ca = reinterpret_cast<const uint8_t*>(a);
  auto* cb = reinterpret_cast<const uint8_t*>(b);
  auto* co = reinterpret_cast<uint8_t*>(out);
  // The weights add up to 256, so the shift by 8 divides by their sum: 200 and 100 with wb 64 give
  // (200 * 192 + 100 * 64) >> 8 = 175.
  const auto weightB = uint16_t(wb), weightA = uint16_t(256 - wb);
  for (size_t i = 0; i < 4 * n; ++i) co[i] = uint8_t(uint16_t(ca[i] * weightA + cb[i] * weightB) >> 8);
}

}  // namespace

void FrameSize(int sourceWidth, int sourceHeight, int scale, bool aspect43, int& w, int& h) {
  int ph = PictureHeight(sourceWidth, sourceHeight, scale, aspect43);
  w = (sourceWidth + 2 * kBorderX) * scale;
  // The band is stretched as the rows are, and rounded down before it is doubled so that top and
  // bottom match: 7 * 540 / 400 gives 9, and the frame is 540 + 18 = 558 high. sourceHeight must
  // not be 0.
  h = ph + 2 * (kBorderY * ph / sourceHeight);
}

int LargestScale(int sourceWidth, int sourceHeight, bool aspect43, int availWidth, int availHeight) {
  int best = 1;
  for (int s = 2; s <= 16; ++s) {
    int w = 0, h = 0;
    FrameSize(sourceWidth, sourceHeight, s, aspect43, w, h);
    // The frame grows with the scale, so the first one too large ends the search. Scale 1 is
    // returned even if it does not fit.
    if (w > availWidth || h > availHeight) break;
    best = s;
  }
  return best;
}

Layout MakeLayout(int sourceWidth, int sourceHeight, int scale, bool aspect43, int outWidth,
                  int outHeight) {
  Layout l;
  l.sourceWidth = sourceWidth;
  l.sourceHeight = sourceHeight;
  l.scale = std::max(1, scale);
  l.aspect43 = aspect43;
  l.outWidth = outWidth;
  l.outHeight = outHeight;
  int ph = PictureHeight(sourceWidth, sourceHeight, l.scale, aspect43);
  FrameSize(sourceWidth, sourceHeight, l.scale, aspect43, l.frame.w, l.frame.h);
  // Negative when the window is smaller than the frame: the frame then hangs over both sides, and
  // drawing clips it.
  l.frame.x = (outWidth - l.frame.w) / 2;
  l.frame.y = (outHeight - l.frame.h) / 2;
  l.picture = {l.frame.x + kBorderX * l.scale, l.frame.y + (l.frame.h - ph) / 2, sourceWidth * l.scale, ph};
  l.rows.resize(size_t(ph));
  // Output row y covers source rows [y * sh / ph, (y + 1) * sh / ph).
  for (int y = 0; y < ph; ++y) {
    Layout::RowSource& r = l.rows[size_t(y)];
    // Positions are counted in units of 1/ph of a source row, so they stay whole numbers. With 400
    // rows shown on 540, row 1 runs from 400 to 800 and crosses the boundary at 540: it shows rows
    // 0 and 1, with weight 260 * 256 / 400 = 166 for row 1.
    int64_t start = int64_t(y) * sourceHeight, end = start + sourceHeight;
    r.first = int(start / ph);
    int64_t boundary = int64_t(r.first + 1) * ph;
    r.second = r.first;
    if (end > boundary && r.first + 1 < sourceHeight) {
      r.second = r.first + 1;
      r.weight = int((end - boundary) * 256 / sourceHeight);
    }
  }
  return l;
}

void OutputRowsFor(const Layout& l, int y0, int y1, int& first, int& last) {
  int ph = l.picture.h;
  if (l.sourceHeight <= 0) {
    first = last = 0;
    return;
  }
  // The start is rounded down and the end up, so that mixed rows shared with a neighbour are
  // included: source rows 16 to 32 at 540/400 cover 21.6 to 43.2, giving 21 and 44.
  first = int(int64_t(y0) * ph / l.sourceHeight);
  last = int((int64_t(y1) * ph + l.sourceHeight - 1) / l.sourceHeight);
  first = std::clamp(first, 0, ph);
  last = std::clamp(last, first, ph);
}

Rect OutputRectFor(const Layout& l, const Rect& source) {
  int first = 0, last = 0;
  OutputRowsFor(l, source.y, source.y + source.h, first, last);
  // Columns scale exactly; only rows need rounding. The result may reach outside the window, which
  // ScaleInto clips.
  return {l.picture.x + source.x * l.scale, l.picture.y + first, source.w * l.scale, last - first};
}

void ScaleInto(const Picture& src, const Layout& l, const Rect& out, uint32_t* dst, int pitch) {
  // The visible part of the rectangle (the window may be smaller than the frame).
  int x0 = std::max({out.x, l.picture.x, 0}), x1 = std::min({out.x + out.w, l.picture.x + l.picture.w, l.outWidth});
  int y0 = std::max({out.y, l.picture.y, 0}), y1 = std::min({out.y + out.h, l.picture.y + l.picture.h, l.outHeight});
  // Without this, a negative column count would turn into a huge size_t for MixRow. An empty
  // height just runs no rows.
  if (x0 >= x1) return;
  // sx1 is one past the source column under the last visible dot: at scale 2, dots 3 to 7 need
  // columns 1 to 3, so sx0 is 1 and sx1 is 4.
  int sx0 = (x0 - l.picture.x) / l.scale, sx1 = (x1 - 1 - l.picture.x) / l.scale + 1;
  // A picture is as wide as the screen's dots: the mixed row has room on
  // the stack, made once for the rows of a change.
  std::array<uint32_t, kScreenColumns * kCellWidth> room;
  std::vector<uint32_t> wider;
  uint32_t* mixed = room.data();
  if (size_t(src.width) > room.size()) mixed = (wider = std::vector<uint32_t>(size_t(src.width))).data();
  const uint32_t* previous = nullptr;
  const Layout::RowSource* previousSource = nullptr;
  for (int y = y0; y < y1; ++y) {
    const Layout::RowSource& r = l.rows[size_t(y - l.picture.y)];
    uint32_t* line = dst + size_t(y) * size_t(pitch);
    // The finished line is copied from dst, already mixed and widened, so rows with the same
    // sources and weight are worked out once.
    if (previous && r.first == previousSource->first && r.second == previousSource->second &&
        r.weight == previousSource->weight) {
      std::copy(previous + x0, previous + x1, line + x0);  // a repeated row
      continue;
    }
    const uint32_t* row = &src.pixels[size_t(r.first) * size_t(src.width)];
    if (r.weight != 0) {
      const uint32_t* second = &src.pixels[size_t(r.second) * size_t(src.width)];
      // Only the visible columns are mixed, each kept at its own index, so the code below can read
      // mixed just like a source row.
      MixRow(row + sx0, second + sx0, r.weight, size_t(sx1 - sx0), mixed + sx0);
      row = mixed;
    }
    if (l.scale == 1) {
      std::copy(row + sx0, row + sx1, line + x0);
    } else {
      // The left edge may cut through a widened dot: at scale 3, starting 4 dots in, column 1 has
      // k = 1 and is drawn only twice more.
      int sx = sx0, k = (x0 - l.picture.x) % l.scale;
      for (int x = x0; x < x1; ++x) {
        line[x] = row[sx];
        if (++k == l.scale) {
          k = 0;
          ++sx;
        }
      }
    }
    previous = line;
    previousSource = &r;
  }
}

void DrawWindow(const Picture& src, const Layout& l, uint32_t border, uint32_t* dst, int pitch) {
  Rect all{0, 0, l.outWidth, l.outHeight};
  // Fill does no clipping, so both rectangles are cut to the window here; ScaleInto gets the whole
  // picture and clips for itself.
  Rect f = Clip(l.frame, all), p = Clip(l.picture, all);
  FillAround(dst, pitch, all, f, 0xFF000000u);
  FillAround(dst, pitch, f, p, border);
  ScaleInto(src, l, l.picture, dst, pitch);
}

// The picture must already show `shown` at the cell height of `looks`, since only cells are
// compared. `shown` is left as it is, for the caller to bring up to date.
void RedrawChangedCells(Picture& p, const ScreenLooks& shown, const ScreenLooks& looks,
                        const std::array<uint32_t, 16>& palette,
                        const std::function<void(const Rect&)>& changed) {
  constexpr int kJoinGap = 4;  // changed cells this close in a row go together
  int h = looks.cellHeight;
  auto flush = [&](int r, int first, int last) {
    changed({first * kCellWidth, r * h, (last - first + 1) * kCellWidth, h});
  };
  for (int r = 0; r < kScreenRows; ++r) {
    auto row = std::span(looks.cells).subspan(size_t(r * kScreenColumns), kScreenColumns);
    auto before = std::span(shown.cells).subspan(size_t(r * kScreenColumns), kScreenColumns);
    std::array<bool, kScreenColumns> which{};
    bool any = false;
    // |= does not stop at the first difference, so every cell's flag is set for DrawRowCells.
    for (int c = 0; c < kScreenColumns; ++c) any |= which[size_t(c)] = !(row[size_t(c)] == before[size_t(c)]);
    if (!any) continue;
    // The row is drawn before any rectangle is handed on, so `changed` can already read the new
    // pixels.
    DrawRowCells(p, r, row, which.data(), h, palette);
    int first = -1, last = -1;
    for (int c = 0; c < kScreenColumns; ++c) {
      if (!which[size_t(c)]) continue;
      // Changed cells 2 and 6 share a rectangle, along with the unchanged ones between; 2 and 7
      // get one each.
      if (first >= 0 && c - last > kJoinGap) {
        flush(r, first, last);
        first = -1;
      }
      if (first < 0) first = c;
      last = c;
    }
    // The row's last run has no later cell to end it.
    if (first >= 0) flush(r, first, last);
  }
}

void CellAt(const Layout& l, int x, int y, int& row, int& col) {
  int cellHeight = l.sourceHeight / kScreenRows;
  col = (x - l.picture.x) / std::max(1, kCellWidth * l.scale);
  // This undoes the row scaling: at 540/400, 43 rows down is source row 31, in the second row of
  // 16-line cells.
  int sy = l.picture.h > 0 ? int(int64_t(y - l.picture.y) * l.sourceHeight / l.picture.h) : 0;
  row = sy / std::max(1, cellHeight);
  if (x < l.picture.x) col = 0;
  if (y < l.picture.y) row = 0;
  // Positions on the border or beyond give the nearest edge cell.
  col = std::clamp(col, 0, kScreenColumns - 1);
  row = std::clamp(row, 0, kScreenRows - 1);
}

}  // namespace pav::window
