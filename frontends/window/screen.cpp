// SPDX-License-Identifier: MIT
// Opening the window and choosing its way of drawing; the window's own
// pixels drawn in software.
#include "frontends/window/screen.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "frontends/child.h"
#include "frontends/window/screen_texture.h"

namespace pav::window {

namespace {

// Room left for the window's title bar and frame when choosing the scale.
constexpr int kDecorationHeight = 48;

// Both formats keep red, green and blue in the same bits as the palette's words, so pixels can be
// stored unconverted. Any other format goes through the shadow.
bool DirectFormat(const SDL_Surface* surface) {
  Uint32 f = surface->format->format;
  return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

// A requested scale is only an upper limit: 3 asked for where 2 fits gives 2. Full screen ignores
// it and fills what there is.
int ChooseScale(const WindowScreen& s, int pictureHeight, int width, int height) {
  int fits = LargestScale(kScreenColumns * kCellWidth, pictureHeight, s.aspect43, width, height);
  if (s.fullScreen || s.requestedScale <= 0) return fits;
  return std::min(fits, s.requestedScale);
}

// Lays the picture out in a window surface of this size.
void Relayout(WindowScreen& s, int cellHeight, int width, int height) {
  // The shadow has the old surface's size, so it goes and Target makes a new one when needed.
  // LayOut clears s.valid, which makes the next frame fill that new shadow completely.
  LayOut(s, cellHeight, width, height);
  if (s.shadow) SDL_FreeSurface(s.shadow);
  s.shadow = nullptr;
}

// The pixels to draw into (the window's own, or the shadow) and their pitch.
uint32_t* Target(WindowScreen& s, SDL_Surface* surface, int& pitch) {
  if (DirectFormat(surface)) {
    // SDL counts the pitch in bytes, the drawing code in 32-bit pixels.
    pitch = surface->pitch / 4;
    return static_cast<uint32_t*>(surface->pixels);
  }
  if (!s.shadow) {
    s.shadow = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  if (!s.shadow) return nullptr;
  pitch = s.shadow->pitch / 4;
  return static_cast<uint32_t*>(s.shadow->pixels);
}

void Publish(WindowScreen& s, SDL_Surface* surface, std::vector<SDL_Rect>& rects) {
  if (s.shadow) {
    for (SDL_Rect& r : rects) {
      // SDL writes the clipped rectangle back into its destination argument; the copy keeps the
      // list intact for the window update below.
      SDL_Rect to = r;
      SDL_BlitSurface(s.shadow, &r, surface, &to);
    }
  }
  SDL_UpdateWindowSurfaceRects(s.window, rects.data(), int(rects.size()));
}

void DrawAll(WindowScreen& s, SDL_Surface* surface, const ScreenLooks& looks) {
  // The picture is drawn afresh here, since later calls to DrawChanges only patch it.
  s.picture = RenderPicture(looks, s.palette);
  int pitch = 0;
  uint32_t* target = Target(s, surface, pitch);
  if (!target) return;
  DrawWindow(s.picture, s.layout, s.palette[looks.border & 15], target, pitch);
  std::vector<SDL_Rect> all = {{0, 0, surface->w, surface->h}};
  Publish(s, surface, all);
}

// Redraws the cells whose look changed, each run of them one rectangle.
void DrawChanges(WindowScreen& s, SDL_Surface* surface, const ScreenLooks& looks) {
  int pitch = 0;
  uint32_t* target = Target(s, surface, pitch);
  if (!target) return;
  std::vector<SDL_Rect> rects;
  SDL_Rect bounds{0, 0, surface->w, surface->h};
  RedrawChangedCells(s.picture, s.shown, looks, s.palette, [&](const Rect& cells) {
    Rect out = OutputRectFor(s.layout, cells);
    ScaleInto(s.picture, s.layout, out, target, pitch);
    SDL_Rect rect{out.x, out.y, out.w, out.h}, shown{};
    if (!SDL_IntersectRect(&rect, &bounds, &shown)) return;
    // A run as wide as the one above it, and touching it, goes out with it.
    SDL_Rect* above = rects.empty() ? nullptr : &rects.back();
    if (above && above->x == shown.x && above->w == shown.w && above->y + above->h >= shown.y) {
      above->h = std::max(above->h, shown.y + shown.h - above->y);
    } else {
      rects.push_back(shown);
    }
  });
  if (!rects.empty()) Publish(s, surface, rects);
}

// A graphics processor can be there: the system has a render node.  Where
// it has none, trying the renderer would only load OpenGL in software.
bool MayHaveGpu() {
  struct stat st;
  return stat("/dev/dri", &st) == 0 && S_ISDIR(st.st_mode);
}

bool PresentSurface(WindowScreen& s, const ScreenLooks& looks) {
  // Asked for on every frame, because SDL's surface is no longer valid once the window has changed
  // size.
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (!surface) return false;
  if (surface->w != s.layout.outWidth || surface->h != s.layout.outHeight ||
      s.layout.sourceHeight != kScreenRows * looks.cellHeight) {
    Relayout(s, looks.cellHeight, surface->w, surface->h);
  }
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // DrawChanges touches only cells, so a new border colour needs the whole window. s.shown means
  // nothing until s.valid is set.
  bool whole = !s.valid || looks.border != s.shown.border || looks.cellHeight != s.shown.cellHeight;
  if (whole) {
    DrawAll(s, surface, looks);
  } else {
    DrawChanges(s, surface, looks);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

}  // namespace

bool OpenWindowScreen(WindowScreen& s, int cellHeight, const std::string& title, std::string& error) {
  int ph = kScreenRows * cellHeight;
  // These values stand if SDL cannot tell the desktop's usable area.
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = s.requestedScale > 0 ? s.requestedScale
                                   : LargestScale(kScreenColumns * kCellWidth, ph, s.aspect43, usable.w,
                                                  usable.h - kDecorationHeight);
  int w = 0, h = 0;
  FrameSize(kScreenColumns * kCellWidth, ph, scale, s.aspect43, w, h);
  // A program started from a window takes that window's place and size.
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  InheritedWindowPlace(x, y, w, h);
  bool texture = s.drawing == WindowDrawing::Texture || (s.drawing == WindowDrawing::Best && MayHaveGpu());
  if (texture) s.window = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
  // Reached without the texture way, and also when no window could be made with OpenGL.
  if (!s.window) s.window = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE);
  if (!s.window) {
    error = SDL_GetError();
    return false;
  }
  // Only Best insists on a graphics processor. If this fails the renderer is gone again, and the
  // same window is drawn through its surface.
  texture = texture && OpenTexture(s, s.drawing == WindowDrawing::Best);
  // From here on drawing is never Best, so PresentLooks can choose by it alone.
  s.drawing = texture ? WindowDrawing::Texture : WindowDrawing::Surface;
  if (texture && !RelayoutTexture(s, cellHeight)) {
    error = SDL_GetError();
    return false;
  }
  if (!texture) Relayout(s, cellHeight, w, h);
  return true;
}

void CloseWindowScreen(WindowScreen& s) {
  // The textures and the renderer belong to the window, so they go before it. The pointers are
  // cleared, so a second call finds nothing to free.
  CloseTexture(s);
  if (s.shadow) SDL_FreeSurface(s.shadow);
  if (s.window) SDL_DestroyWindow(s.window);
  s.shadow = nullptr;
  s.window = nullptr;
}

bool PresentLooks(WindowScreen& s, const ScreenLooks& looks) {
  bool drawn = s.drawing == WindowDrawing::Texture ? PresentTexture(s, looks) : PresentSurface(s, looks);
  if (!drawn) return false;
  // Recorded only after a successful draw: the next frame redraws just what differs from s.shown,
  // so looks that never reached the window must not be stored.
  s.shown = looks;
  s.valid = true;
  return true;
}

// Used by both ways of drawing. The layout remembers the output size it was made for, which each
// present compares with the window's to notice a resize.
void LayOut(WindowScreen& s, int cellHeight, int width, int height) {
  int ph = kScreenRows * cellHeight;
  int scale = ChooseScale(s, ph, width, height);
  s.layout = MakeLayout(kScreenColumns * kCellWidth, ph, scale, s.aspect43, width, height);
  s.valid = false;
}

void ToggleFullScreen(WindowScreen& s) {
  s.fullScreen = !s.fullScreen;
  SDL_SetWindowFullscreen(s.window, s.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // The new size is picked up at the next present; clearing this forces a whole redraw even if the
  // size stays the same.
  s.valid = false;
}

void CellAt(const WindowScreen& s, int x, int y, int& row, int& col) {
  CellAt(s.layout, x, y, row, col);
}

}  // namespace pav::window
