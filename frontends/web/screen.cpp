// SPDX-License-Identifier: MIT
// Drawing the picture into the canvas's frame.
#include "frontends/web/screen.h"

#include <algorithm>

#include "frontends/web/bridge.h"

namespace pav::web {

using namespace window;

namespace {

// Sizes the layout, the frame and the page's canvas together. The frame comes out zeroed, so the
// caller has to redraw all of it.
void Relayout(WebScreen& s, int cellHeight) {
  int pw = kScreenColumns * kCellWidth, ph = kScreenRows * cellHeight;
  int fits = LargestScale(pw, ph, s.aspect43, s.roomWidth, s.roomHeight);
  // A requested scale only lowers the result: 3 asked where 2 fits gives 2.
  int scale = s.requestedScale > 0 ? std::min(fits, s.requestedScale) : fits;
  int w = 0, h = 0;
  FrameSize(pw, ph, scale, s.aspect43, w, h);
  s.layout = MakeLayout(pw, ph, scale, s.aspect43, w, h);
  s.frame.assign(size_t(w) * size_t(h), 0);
  const Rect& p = s.layout.picture;
  pav_web_frame(w, h, p.x, p.y, p.w, p.h);
}

void Show(WebScreen& s, const Rect& r) {
  if (r.w > 0 && r.h > 0) pav_web_draw(s.frame.data(), s.layout.outWidth, r.x, r.y, r.w, r.h);
}

}  // namespace

std::array<uint32_t, 16> CanvasPalette(const std::array<uint32_t, 16>& argb) {
  std::array<uint32_t, 16> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t c = argb[i];
    // Swaps red and blue, leaving alpha and green in place: 0xFFAA5500 becomes 0xFF0055AA.
    out[i] = (c & 0xFF00FF00u) | (c & 0xFF) << 16 | (c >> 16 & 0xFF);
  }
  return out;
}

void SetRoom(WebScreen& s, int width, int height) {
  // At least one pixel each way, so the layout never gets an empty or negative room.
  s.roomWidth = std::max(1, width);
  s.roomHeight = std::max(1, height);
  s.valid = false;
}

void PresentLooks(WebScreen& s, const ScreenLooks& looks) {
  // Changes to the palette, requested scale or aspect are not noticed here; they need `valid`
  // cleared to show.
  bool whole = !s.valid || looks.border != s.shown.border || looks.cellHeight != s.shown.cellHeight;
  if (whole) {
    Relayout(s, looks.cellHeight);
    s.picture = RenderPicture(looks, s.palette);
    DrawWindow(s.picture, s.layout, s.palette[looks.border & 15], s.frame.data(), s.layout.outWidth);
    Show(s, {0, 0, s.layout.outWidth, s.layout.outHeight});
  } else {
    RedrawChangedCells(s.picture, s.shown, looks, s.palette, [&](const Rect& cells) {
      Rect out = OutputRectFor(s.layout, cells);
      ScaleInto(s.picture, s.layout, out, s.frame.data(), s.layout.outWidth);
      Show(s, out);
    });
  }
  // Stored only after drawing, since RedrawChangedCells needs the previous looks to compare
  // against.
  s.shown = looks;
  s.valid = true;
}

}  // namespace pav::web
