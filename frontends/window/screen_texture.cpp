// SPDX-License-Identifier: MIT
// The renderer's way: the picture as a texture, the changed rows uploaded,
// the scaling the renderer's.
#include "frontends/window/screen_texture.h"

#include <string>

namespace pav::window {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // glGetString's GL_RENDERER

// Mesa's rasterizers that run on the processor, by the names their
// OpenGL gives.
bool OnTheProcessor(const std::string& renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (renderer.find(name) != std::string::npos) return true;
  }
  return false;
}

// The renderer draws on a graphics processor.  SDL calls Mesa's software
// OpenGL accelerated too, so an OpenGL renderer is asked what it runs on.
bool OnTheGpu(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return false;
  if (std::string(info.name).rfind("opengl", 0) != 0) return true;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name && !OnTheProcessor(reinterpret_cast<const char*>(name));
}

void FreeTextures(WindowScreen& s) {
  if (s.texture) SDL_DestroyTexture(s.texture);
  if (s.stretched) SDL_DestroyTexture(s.stretched);
  s.texture = s.stretched = nullptr;
}

SDL_Rect Sdl(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

// Uploads rows [y0, y1) of the picture.
void Upload(WindowScreen& s, int y0, int y1) {
  if (y1 <= y0) return;
  SDL_Rect r{0, y0, s.picture.width, y1 - y0};
  SDL_UpdateTexture(s.texture, &r, &s.picture.pixels[size_t(y0) * size_t(s.picture.width)],
                    s.picture.width * int(sizeof(uint32_t)));
}

// Draws the cells that changed into the picture and uploads each run of
// rows that holds one.
void UploadChanges(WindowScreen& s, const ScreenLooks& looks) {
  int h = looks.cellHeight, first = -1, next = -1;  // the run of rows [first, next)
  RedrawChangedCells(s.picture, s.shown, looks, s.palette, [&](const Rect& cells) {
    int r = cells.y / h;
    if (first >= 0 && r > next) {
      Upload(s, first * h, next * h);
      first = -1;
    }
    if (first < 0) first = r;
    next = r + 1;
  });
  if (first >= 0) Upload(s, first * h, next * h);
}

// Black, the border band, the picture scaled; then shown.
void Render(WindowScreen& s, uint32_t border) {
  SDL_Rect frame = Sdl(s.layout.frame), picture = Sdl(s.layout.picture);
  if (s.stretched) {
    SDL_SetRenderTarget(s.renderer, s.stretched);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_SetRenderTarget(s.renderer, nullptr);
  }
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_SetRenderDrawColor(s.renderer, uint8_t(border >> 16), uint8_t(border >> 8), uint8_t(border), 255);
  SDL_RenderFillRect(s.renderer, &frame);
  SDL_RenderCopy(s.renderer, s.stretched ? s.stretched : s.texture, nullptr, &picture);
  SDL_RenderPresent(s.renderer);
}

}  // namespace

bool OpenTexture(WindowScreen& s, bool onlyOnTheGpu) {
  s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  if (s.renderer && (!onlyOnTheGpu || OnTheGpu(s.renderer))) return true;
  CloseTexture(s);
  return false;
}

void CloseTexture(WindowScreen& s) {
  FreeTextures(s);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  s.renderer = nullptr;
}

bool RelayoutTexture(WindowScreen& s, int cellHeight) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0) return false;
  LayOut(s, cellHeight, w, h);
  FreeTextures(s);
  int pw = kScreenColumns * kCellWidth, ph = kScreenRows * cellHeight;
  s.picture.width = pw;
  s.picture.height = ph;
  s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
  if (!s.texture) return false;
  SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
  if (s.layout.picture.h != ph * s.layout.scale) {
    // The 4:3 look: whole factors first (the rows a whole number of times
    // as high as needed, or more), then the renderer's smoothing.
    int times = (s.layout.picture.h + ph - 1) / ph;
    s.stretched = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    pw * s.layout.scale, ph * times);
    if (s.stretched) SDL_SetTextureScaleMode(s.stretched, SDL_ScaleModeLinear);
  }
  return true;
}

bool PresentTexture(WindowScreen& s, const ScreenLooks& looks) {
  int w = 0, h = 0;
  if (!s.texture || SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0) return false;
  if (w != s.layout.outWidth || h != s.layout.outHeight || s.layout.sourceHeight != kScreenRows * looks.cellHeight) {
    if (!RelayoutTexture(s, looks.cellHeight)) return false;
  }
  if (!s.valid || looks.cellHeight != s.shown.cellHeight) {
    s.picture = RenderPicture(looks, s.palette);
    Upload(s, 0, s.picture.height);
  } else {
    UploadChanges(s, looks);
  }
  Render(s, s.palette[looks.border & 15]);
  return true;
}

}  // namespace pav::window
