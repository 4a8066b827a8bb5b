// The window itself: an SDL window whose surface shows the picture.
//
// The picture (720 x 400, or 720 x 350 for a monochrome adapter) is kept
// as pixels together with the looks it was drawn from.  Presenting new
// looks redraws only the cells whose look changed, scales just those into
// the window's surface and updates just those rectangles of the window;
// a new window size, a new border colour or a first frame redraws it all.
// Everything is done in software on the window surface, so a still screen
// with a blinking cursor costs one cell every eighth of a second.
#pragma once

#include <SDL.h>

#include <string>

#include "frontends/window/layout.h"
#include "frontends/window/picture.h"

namespace pav::window {

struct WindowScreen {
  SDL_Window* window = nullptr;
  SDL_Surface* shadow = nullptr;  // when the window's pixels are not 32-bit RGB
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
// desktop) for pictures of cellHeight-line cells; false with the reason.
bool OpenWindowScreen(WindowScreen& s, int cellHeight, const std::string& title, std::string& error);
void CloseWindowScreen(WindowScreen& s);
// Shows the looks; false when the window has no surface to draw on.
bool PresentLooks(WindowScreen& s, const ScreenLooks& looks);
void ToggleFullScreen(WindowScreen& s);
// The cell (row, column from 0) under a window position, clamped to the screen.
void CellAt(const WindowScreen& s, int x, int y, int& row, int& col);

}  // namespace pav::window
