#include "backends/sdl/WindowSize.h"

#include <algorithm>
#include <numeric>

namespace backend::sdl {

SDL_Point fitWindow(SDL_Rect usable, Borders borders, SDL_Point view) {
    const int w = std::max(1, usable.w - borders.left - borders.right);
    const int h = std::max(1, usable.h - borders.top - borders.bottom);
    const int vw = std::max(1, view.x), vh = std::max(1, view.y);
    const int k = std::min(w / vw, h / vh);
    if (k >= 1) return {k * vw, k * vh};
    // Whole steps of the view's reduced ratio keep its shape exact (4:3 in
    // steps of 4 by 3); a ratio too fine for that is rounded down.
    const int g = std::gcd(vw, vh);
    const int n = std::min(w / (vw / g), h / (vh / g));
    if (n >= 1) return {n * (vw / g), n * (vh / g)};
    const double scale = std::min(static_cast<double>(w) / vw, static_cast<double>(h) / vh);
    return {std::max(1, static_cast<int>(vw * scale)), std::max(1, static_cast<int>(vh * scale))};
}

void fitWindowToScreen(SDL_Window* window, SDL_Point view, Borders borders) {
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) display = 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 && SDL_GetDisplayBounds(display, &usable) != 0)
        return;
    int nowW = 0, nowH = 0, nowX = 0, nowY = 0;
    SDL_GetWindowSize(window, &nowW, &nowH);
    SDL_GetWindowPosition(window, &nowX, &nowY);
    const bool framed = borders.top || borders.left || borders.bottom || borders.right;
    // A size the player (or anyone) set since the first fit stays.
    if (framed) {
        const SDL_Point first = fitWindow(usable, {}, view);
        if (nowW != first.x || nowH != first.y) return;
    }
    const Borders& b = borders;
    const SDL_Point size = fitWindow(usable, b, view);
    SDL_SetWindowMinimumSize(window, std::min(kMinWindowW, size.x), std::min(kMinWindowH, size.y));
    if (nowW != size.x || nowH != size.y) SDL_SetWindowSize(window, size.x, size.y);
    // The position is the client area's; the frame goes round it.
    const int x = std::max(usable.x + b.left, usable.x + b.left + (usable.w - b.left - b.right - size.x) / 2);
    const int y = std::max(usable.y + b.top, usable.y + b.top + (usable.h - b.top - b.bottom - size.y) / 2);
    // SDL takes and reports the client area's place: it moves the frame's
    // corner by the borders it knows (the same the caller measured) itself.
    if (nowX != x || nowY != y) SDL_SetWindowPosition(window, x, y);
}

} // namespace backend::sdl
