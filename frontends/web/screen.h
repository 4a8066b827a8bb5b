// SPDX-License-Identifier: MIT
// The web player's screen: the window frontend's picture (720 x 400 from
// the 9x16 font, the ninth column rule, the VGA palette) and its layout
// (whole scaling, the 4:3 look, the border band) drawn into a frame of
// the canvas's size, of which only what changed is handed to the page.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/window/layout.h"
#include "frontends/window/picture.h"

namespace pav::web {

struct WebScreen {
  std::array<uint32_t, 16> palette{};  // 0xAABBGGRR: the canvas's byte order
  int requestedScale = 0;              // 0: the largest that fits
  bool aspect43 = true;
  int roomWidth = 738, roomHeight = 414;  // the page's room, device pixels
  window::Layout layout;
  window::Picture picture;
  window::ScreenLooks shown;
  std::vector<uint32_t> frame;  // the canvas's pixels
  bool valid = false;           // the canvas shows `shown`
};

// The window's palette in the canvas's byte order.
std::array<uint32_t, 16> CanvasPalette(const std::array<uint32_t, 16>& argb);
// The page has this much room now: the next presentation lays out anew.
void SetRoom(WebScreen& s, int width, int height);
// Shows the looks: everything when the layout or the border changed,
// otherwise the cells that changed.
void PresentLooks(WebScreen& s, const window::ScreenLooks& looks);

}  // namespace pav::web
