// SPDX-License-Identifier: MIT
// The PNG export in the VGA's colours or the art's own.
#include "tools/conv_png.h"

#include "frontends/record_png.h"
#include "frontends/record_render.h"
#include "frontends/screen_look.h"

namespace pav {

namespace {

// The colours a cell is drawn in.
CellColours Shown(const CellLook& look, std::span<const CellColours> colours, size_t i) {
  if (i < colours.size() && colours[i].own) return colours[i];
  return {kVgaPalette[look.fg], kVgaPalette[look.bg], true};
}

// True when every cell's own colours are the VGA colours it is shown in.
bool OnlyVgaColours(const ScreenLook& look, std::span<const CellColours> colours) {
  for (size_t i = 0; i < colours.size() && i < look.cells.size(); ++i) {
    if (Shown(look.cells[i], colours, i) != Shown(look.cells[i], {}, i)) return false;
  }
  return true;
}

// The glyphs' dots drawn as colour 1 on 0, then each dot in its cell's own
// foreground or background.
RgbPicture InOwnColours(const ScreenLook& look, std::span<const CellColours> colours) {
  ScreenLook glyphs = look;
  for (CellLook& c : glyphs.cells) c.fg = 1, c.bg = 0;
  Picture mask = DrawScreenLook(glyphs, true);
  RgbPicture p;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      size_t cell = size_t(y / kGlyphHeight * kScreenColumns + x / kGlyphWidth);
      CellColours c = Shown(look.cells[cell], colours, cell);
      p.at(x, y) = mask.at(x, y) ? c.fg : c.bg;
    }
  }
  return p;
}

}  // namespace

bool WriteScreenPng(const std::string& path, const ScreenPng& screen, std::string& error,
                    const InputCheck& inputs) {
  LookOptions options;
  options.ice = screen.ice;
  ScreenLook look = LookOfCells(screen.cells, options);
  PngSettings settings{screen.scale, false};
  if (OnlyVgaColours(look, screen.colours)) {
    return WritePng(path, DrawScreenLook(look, true), settings, error, inputs);
  }
  return WritePng(path, InOwnColours(look, screen.colours), settings, error, inputs);
}

}  // namespace pav
