// SPDX-License-Identifier: MIT
// Placing and scaling the picture: frame sizes, the largest fitting
// scale, the 4:3 row mixing, dirty rectangles and the border band.
#include "frontends/window/layout.h"

#include <gtest/gtest.h>

#include <random>

namespace pav::window {
namespace {

// The 350-row picture ends up higher than the 400-row one in 4:3: both are 540 rows, but the
// border is 7 * 540 / 350 = 10 rows on each side instead of 9.
TEST(LayoutTest, FrameSizesAndTheLargestScaleThatFits) {
  struct Case {
    int sw, sh, scale;
    bool aspect;
    int w, h;
  } sizes[] = {{720, 400, 1, true, 738, 558},  {720, 400, 2, false, 1476, 828},
               {720, 400, 2, true, 1476, 1116}, {720, 350, 1, true, 738, 560},
               {720, 350, 3, false, 2214, 1092}};
  for (const Case& c : sizes) {
    int w = 0, h = 0;
    FrameSize(c.sw, c.sh, c.scale, c.aspect, w, h);
    EXPECT_EQ(w, c.w) << c.sh << " x" << c.scale;
    EXPECT_EQ(h, c.h) << c.sh << " x" << c.scale;
  }
  struct Fit {
    bool aspect;
    // In 1920 x 1040 the 4:3 frame at scale 2 would need 1116 rows, so 1 is expected, while the
    // square one needs 828 and fits. The last row has no room even for scale 1 and still expects
    // 1.
    int availW, availH, scale;
  } fits[] = {{true, 1920, 1040, 1}, {false, 1920, 1040, 2}, {true, 3840, 2100, 3},
              {false, 3840, 2100, 5}, {true, 300, 200, 1}};
  for (const Fit& f : fits) {
    EXPECT_EQ(LargestScale(720, 400, f.aspect, f.availW, f.availH), f.scale) << f.availW << "x" << f.availH;
  }
}

// Adds up how much of each source row is shown over all output rows. An uneven share would make
// some text rows look thicker than others.
TEST(LayoutTest, EverySourceRowGetsItsShareOfTheTallRows) {
  for (bool aspect : {true, false}) {
    for (int scale : {1, 2, 3}) {
      Layout l = MakeLayout(720, 400, scale, aspect, 3000, 2000);
      std::vector<int> share(400, 0);
      for (const Layout::RowSource& r : l.rows) {
        ASSERT_GE(r.first, 0);
        ASSERT_LT(r.second, 400);
        share[size_t(r.first)] += 256 - r.weight;
        if (r.second != r.first) share[size_t(r.second)] += r.weight;
      }
      // At scale 1 in 4:3 this is 256 * 540 / 400 = 345.6. The tolerance of 3 allows for weights
      // being rounded down to whole numbers.
      double expected = 256.0 * l.picture.h / 400;
      for (int y = 0; y < 400; ++y) ASSERT_NEAR(share[size_t(y)], expected, 3) << aspect << scale << " row " << y;
    }
  }
}

// The colours change at source row 200, the middle, so any mixed output row can only lie there.
Picture TwoBands(uint32_t top, uint32_t bottom) {
  Picture p;
  p.width = 720;
  p.height = 400;
  p.pixels.assign(720 * 400, top);
  std::fill(p.pixels.begin() + 720 * 200, p.pixels.end(), bottom);
  return p;
}

TEST(LayoutTest, WindowHasBlackSidesTheBorderBandAndTheScaledPicture) {
  Picture p = TwoBands(0xFFFF0000, 0xFF0000FF);
  Layout l = MakeLayout(720, 400, 1, true, 800, 600);
  // The window leaves 800 - 738 = 62 columns and 600 - 558 = 42 rows, half on each side. The
  // picture starts 9 further in both ways.
  EXPECT_EQ(l.frame, (Rect{31, 21, 738, 558}));
  EXPECT_EQ(l.picture, (Rect{40, 30, 720, 540}));
  std::vector<uint32_t> out(800 * 600);
  DrawWindow(p, l, 0xFF00AA00, out.data(), 800);
  auto at = [&](int x, int y) { return out[size_t(y * 800 + x)]; };
  EXPECT_EQ(at(0, 0), 0xFF000000u);
  EXPECT_EQ(at(32, 22), 0xFF00AA00u);
  EXPECT_EQ(at(765, 575), 0xFF00AA00u);
  EXPECT_EQ(at(40, 30), 0xFFFF0000u);
  EXPECT_EQ(at(759, 569), 0xFF0000FFu);
  // The rows meet in at most one mixed row: 200 source rows are 270 rows.
  int mixed = 0;
  for (int y = 30; y < 570; ++y) {
    uint32_t c = at(400, y);
    if (c != 0xFFFF0000u && c != 0xFF0000FFu) ++mixed;
    // The colours meet at output row 30 + 270 = 300. The rows on either side of that line are left
    // to the count of mixed rows.
    if (y < 299 || y > 300) {
      EXPECT_EQ(c, y < 299 ? 0xFFFF0000u : 0xFF0000FFu) << y;
    }
  }
  EXPECT_LE(mixed, 1);
}

// Each channel of a mixed row is its two source dots' channels weighed
// and rounded down, with no carry into the next channel: bands of colours
// with every channel high, low and in between, at every weight the 4:3
// rows use, and at scale 2, where the mixed dots are repeated.
TEST(LayoutTest, MixedRowsWeighEachChannelApart) {
  const uint32_t colours[] = {0xFFFFFFFF, 0xFF000000, 0xFFFF00FF, 0xFF00FF00, 0xFF808080, 0xFF7F01FE, 0xFF123456};
  for (int scale : {1, 2}) {
    Layout l = MakeLayout(720, 400, scale, true, 738 * scale, 558 * scale);
    Picture p;
    p.width = 720;
    p.height = 400;
    p.pixels.resize(720 * 400);
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 720; ++x) p.pixels[size_t(y * 720 + x)] = colours[size_t(x + 3 * y) % 7];
    }
    std::vector<uint32_t> out(size_t(l.outWidth) * size_t(l.outHeight));
    DrawWindow(p, l, 0, out.data(), l.outWidth);
    for (int oy = 0; oy < l.picture.h; ++oy) {
      const Layout::RowSource& r = l.rows[size_t(oy)];
      for (int x = 0; x < 720; x += 37) {
        uint32_t a = p.At(x, r.first), b = p.At(x, r.second), want = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
          uint32_t ca = a >> shift & 0xFF, cb = b >> shift & 0xFF;
          want |= (ca * uint32_t(256 - r.weight) + cb * uint32_t(r.weight)) >> 8 << shift;
        }
        for (int k = 0; k < scale; ++k) {
          size_t at = size_t(l.picture.y + oy) * size_t(l.outWidth) + size_t(l.picture.x + x * scale + k);
          ASSERT_EQ(out[at], want) << "scale " << scale << " row " << oy << " dot " << x;
        }
      }
    }
  }
}

TEST(LayoutTest, SquarePixelsRepeatEachSourcePixel) {
  Picture p = TwoBands(0xFF112233, 0xFF445566);
  p.pixels[5 * 720 + 7] = 0xFFFFFFFF;
  // The output is exactly the size of the frame, with no black around it: 1200 rows and two bands
  // of 21 make 1242.
  Layout l = MakeLayout(720, 400, 3, false, 2214, 1242);
  std::vector<uint32_t> out(size_t(2214) * 1242);
  DrawWindow(p, l, 0, out.data(), 2214);
  // Source pixel (7, 5) starts 21 columns and 15 rows into the picture at scale 3 and must fill a
  // 3 x 3 block.
  for (int dy = 0; dy < 3; ++dy) {
    for (int dx = 0; dx < 3; ++dx) {
      EXPECT_EQ(out[size_t((l.picture.y + 15 + dy) * 2214 + l.picture.x + 21 + dx)], 0xFFFFFFFFu);
    }
  }
  // The column right after the block belongs to the next source pixel and must keep the band's
  // colour.
  EXPECT_EQ(out[size_t((l.picture.y + 15) * 2214 + l.picture.x + 24)], 0xFF112233u);
}

TEST(LayoutTest, DirtyCellsMapToTheRowsThatShowThem) {
  Layout square = MakeLayout(720, 400, 2, false, 1476, 828);
  EXPECT_EQ(OutputRectFor(square, {18, 16, 9, 16}), (Rect{square.picture.x + 36, square.picture.y + 32, 18, 32}));
  Layout tall = MakeLayout(720, 400, 1, true, 738, 558);
  Rect r = OutputRectFor(tall, {0, 16, 9, 16});  // source rows 16..31 are rows 21.6..43.2
  EXPECT_EQ(r.y - tall.picture.y, 21);
  EXPECT_EQ(r.h, 44 - 21);
  // Redrawing just that rectangle gives what a full redraw gives.
  Picture p = TwoBands(0xFF000000, 0xFF000000);
  std::vector<uint32_t> full(738 * 558), part(738 * 558);
  // The partial buffer starts from the old, black picture, so anything the small redraw misses
  // stays black and shows up in the comparison.
  DrawWindow(p, tall, 0, part.data(), 738);
  for (int y = 16; y < 32; ++y) {
    for (int x = 0; x < 9; ++x) p.pixels[size_t(y * 720 + x)] = 0xFFFFFFFF;
  }
  ScaleInto(p, tall, r, part.data(), 738);
  DrawWindow(p, tall, 0, full.data(), 738);
  // This holds only if the rectangle includes output rows 21 and 43, which mix changed source rows
  // with unchanged neighbours.
  EXPECT_EQ(part, full);
}

// Redrawing only the cells that changed (row by row, across a row's
// changed cells a dot row at a time) leaves the picture a full render
// gives, and every changed cell lies in a rectangle handed on: scattered
// changes, whole rows, glyphs with the ninth column, underlines and the
// cursor, in both cell heights.
TEST(LayoutTest, RedrawingTheChangedCellsGivesTheFullPicture) {
  auto palette = PaletteFor(AdapterKind::Vga, "");
  std::mt19937 rng(11);
  for (int height : {16, 14}) {
    ScreenLooks shown;
    shown.cellHeight = height;
    Picture p = RenderPicture(shown, palette);
    for (int step = 0; step < 6; ++step) {
      ScreenLooks looks = shown;
      for (int i = 0; i < 2000; ++i) {
        bool wholeRow = i / 80 == step * 4;
        if (!wholeRow && rng() % 7 != 0) continue;
        CellLook& c = looks.cells[size_t(i)];
        c.ch = uint8_t(rng());
        c.fg = uint8_t(rng() % 16);
        c.bg = uint8_t(rng() % 8);
        c.underline = rng() % 9 == 0;
        c.cursorTop = rng() % 11 == 0 ? uint8_t(height - 3) : 1;
        c.cursorBottom = c.cursorTop == 1 ? 0 : uint8_t(height - 2);
        c.cursorColor = uint8_t(rng() % 16);
      }
      std::vector<Rect> rects;
      RedrawChangedCells(p, shown, looks, palette, [&](const Rect& r) { rects.push_back(r); });
      Picture full = RenderPicture(looks, palette);
      ASSERT_EQ(p.pixels, full.pixels) << "height " << height << " step " << step;
      for (int i = 0; i < 2000; ++i) {
        if (looks.cells[size_t(i)] == shown.cells[size_t(i)]) continue;
        int x = i % 80 * 9, y = i / 80 * height;
        bool inside = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
          return x >= r.x && x + 9 <= r.x + r.w && y >= r.y && y + height <= r.y + r.h;
        });
        EXPECT_TRUE(inside) << "cell " << i;
      }
      shown = looks;
    }
  }
}

}  // namespace
}  // namespace pav::window
