// The size the desktop window opens at: the view at a whole scale where
// one fits the screen, else as large as fits with the view's shape.
#pragma once

#include "engine/Geometry.h"

#include <SDL.h>

namespace backend::sdl {

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// Below this the buttons get hard to hit; a smaller screen still gets a
// window that fits it.
constexpr int kMinWindowW = 512, kMinWindowH = 384;

// The client size of a window of the view's shape in `usable` (the work
// area) with its frame's `borders` around it: k x view for the largest whole
// k >= 1 that fits, else the largest size of the view's exact proportions
// that does (at least 1 x 1).
SDL_Point fitWindow(SDL_Rect usable, Borders borders, SDL_Point view);

// Sizes and centres the window in its display's work area, frame included.
// The frame is known once the window manager has the window: the size
// chosen before it shows takes none, and is chosen again once `borders`
// are known, unless the window has been resized since.
void fitWindowToScreen(SDL_Window* window, SDL_Point view, Borders borders = {});

} // namespace backend::sdl
