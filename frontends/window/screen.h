// SPDX-License-Identifier: MIT
// The window itself: an SDL window that shows the picture.
//
// The picture (720 x 400, or 720 x 350 for a monochrome adapter) is kept
// as pixels together with the looks it was drawn from; presenting new
// looks redraws only the cells whose look changed.  Two ways to the
// window: where SDL's renderer runs on a graphics processor, the rows that
// changed go into a texture that the renderer scales
// (frontends/window/screen_texture.h); elsewhere just the changed cells
// are scaled in software into the window's own pixels and just those
// rectangles of the window updated.  A new window size, a new border
// colour or a first frame redraws it all.  Either way a still screen with
// a blinking cursor costs one cell every eighth of a second.
#pragma once

#include <SDL.h>

#include <string>

#include "frontends/window/layout.h"
#include "frontends/window/picture.h"

namespace pav::window {

enum class WindowDrawing {
  Best,     // the renderer's where it runs on a graphics processor, else the window's surface
  Texture,  // the renderer's, wherever it runs
  Surface,  // the window's own pixels, drawn in software
};

struct WindowScreen {
  WindowDrawing drawing = WindowDrawing::Best;  // asked for; once open, the way taken
  SDL_Window* window = nullptr;
  SDL_Surface* shadow = nullptr;  // when the window's pixels are not 32-bit RGB
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;    // the picture
  SDL_Texture* stretched = nullptr;  // the picture by whole factors, for the 4:3 look
  std::array<uint32_t, 16> palette{};
  int requestedScale = 0;  // 0: the largest that fits
  bool aspect43 = true;
  bool fullScreen = false;
  Layout layout;
  Picture picture;
  ScreenLooks shown;
  bool valid = false;  // picture and window show `shown`
};

// Opens the window at the requested scale (or the largest that fits the
// desktop) for pictures of cellHeight-line cells, drawn the way asked for
// (s.drawing, then the way taken); false with the reason.
bool OpenWindowScreen(WindowScreen& s, int cellHeight, const std::string& title, std::string& error);
void CloseWindowScreen(WindowScreen& s);
// Shows the looks; false when the window has no surface to draw on.
bool PresentLooks(WindowScreen& s, const ScreenLooks& looks);
void ToggleFullScreen(WindowScreen& s);
// The cell (row, column from 0) under a window position, clamped to the screen.
void CellAt(const WindowScreen& s, int x, int y, int& row, int& col);
// Lays the picture out in a window of this many pixels, at the scale asked
// for or the largest that fits; the window is to be drawn whole.
void LayOut(WindowScreen& s, int cellHeight, int width, int height);

}  // namespace pav::window
