// SPDX-License-Identifier: MIT
// The window drawn by SDL's renderer on the graphics processor: the
// picture is a texture of its own size, the rows of cells that changed are
// drawn into the picture and only they are uploaded, and the renderer
// scales the texture into the window (by whole factors, nearest dot; for
// the 4:3 look first by whole factors into a second texture, which the
// renderer then smooths to the rows the window has).  A frame costs the
// processor the changed cells and a few calls, whatever the window's size.
//
// Where the renderer would run on the processor (no graphics processor, a
// software OpenGL such as Mesa's llvmpipe) it draws every frame whole and
// costs far more than drawing only the changes into the window's own
// pixels, so the window is drawn that way instead (screen.cpp).
#pragma once

#include <string>

#include "frontends/window/screen.h"

namespace pav::window {

// Makes the renderer and its textures for the window; false (nothing
// made) when there is no renderer, or when it runs on the processor and
// onlyOnTheGpu.
bool OpenTexture(WindowScreen& s, bool onlyOnTheGpu);
void CloseTexture(WindowScreen& s);
// Lays the picture out in the renderer's output and makes the textures.
bool RelayoutTexture(WindowScreen& s, int cellHeight);
bool PresentTexture(WindowScreen& s, const ScreenLooks& looks);

}  // namespace pav::window
