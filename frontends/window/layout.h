// SPDX-License-Identifier: MIT
// Where the picture goes in the window and how it is scaled there.
//
// The frame is the picture with the adapter's border band around it.  It is
// scaled by a whole factor across; down, by the same factor ("square"
// pixels) or so that the picture is three quarters as high as it is wide
// (the 4:3 look of the original monitor).  The 4:3 rows are made by area
// sampling: an output row that straddles two source rows mixes them by how
// much of each it covers, so the rows look even without blurring the
// columns.  The frame is centred in the window; the rest is black.  All of
// it is plain arithmetic on 0xAARRGGBB pixels, with no window library.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "frontends/window/picture.h"

namespace pav::window {

// The border band around the picture, in picture pixels.
inline constexpr int kBorderX = 9, kBorderY = 7;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Layout {
  int sourceWidth = 0, sourceHeight = 0;  // the picture
  int scale = 1;
  bool aspect43 = true;
  int outWidth = 0, outHeight = 0;  // the window's pixels
  Rect frame, picture;              // in the window
  // For each output row of the picture: the source rows it shows and the
  // weight (0-256) of the second.
  struct RowSource {
    int first = 0, second = 0, weight = 0;
  };
  std::vector<RowSource> rows;
};

// The size of the frame at a scale.
void FrameSize(int sourceWidth, int sourceHeight, int scale, bool aspect43, int& w, int& h);
// The largest whole scale whose frame fits (at least 1).
int LargestScale(int sourceWidth, int sourceHeight, bool aspect43, int availWidth, int availHeight);
Layout MakeLayout(int sourceWidth, int sourceHeight, int scale, bool aspect43, int outWidth,
                  int outHeight);

// The output rows of the picture that show source rows [y0, y1).
void OutputRowsFor(const Layout& l, int y0, int y1, int& first, int& last);
// The window rectangle showing source rectangle r (whole rows it touches).
Rect OutputRectFor(const Layout& l, const Rect& source);

// Scales the part of the picture that shows in window rectangle `out`
// (which must lie inside the picture's rectangle) into dst, a buffer of
// the window's size with `pitch` pixels per row.
void ScaleInto(const Picture& src, const Layout& l, const Rect& out, uint32_t* dst, int pitch);
// Fills the whole window: black, the border band, and the picture.
void DrawWindow(const Picture& src, const Layout& l, uint32_t border, uint32_t* dst, int pitch);

// Redraws in the picture the cells whose look differs from `shown` and
// hands each row's runs of changed cells (runs a few cells apart joined)
// to `changed` as rectangles of the picture.
void RedrawChangedCells(Picture& p, const ScreenLooks& shown, const ScreenLooks& looks,
                        const std::array<uint32_t, 16>& palette,
                        const std::function<void(const Rect&)>& changed);
// The cell (row, column from 0) under a window position, clamped to the screen.
void CellAt(const Layout& l, int x, int y, int& row, int& col);

}  // namespace pav::window
