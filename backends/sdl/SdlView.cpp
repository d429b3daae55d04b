/*
 * Shows the window and fits it to the screen in up to two passes: the constructor's, which knows
 * no borders and is skipped under Emscripten, and fitOnceFramed's, once SDL reports some.
 */
#include "backends/sdl/SdlView.h"

#include "backends/sdl/WindowSize.h"

#include <cmath>

namespace backend::sdl {

namespace {

// Rounds to the nearest pixel, halves away from zero: 767.5 becomes 768.
SDL_Point pixels(engine::Size size) {
    return {static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

} // namespace

View::View(SDL_Window* window, SDL_Renderer* renderer, std::string title, engine::Size size)
    : window_(window), title_(std::move(title)), device_(std::make_unique<RenderDevice>(renderer, size)) {
    SDL_SetWindowTitle(window_, title_.c_str());
    SDL_ShowWindow(window_);
#if !defined(__EMSCRIPTEN__)
    // A hidden window's position does not always reach the screen.
    fitWindowToScreen(window_, pixels(size));
#endif
}

void View::fitOnceFramed() {
    if (framesToFrame_ <= 0) return;
    --framesToFrame_;
    Borders b;
    // A failed query or all-zero borders uses up one count and leaves the next call to try again.
    if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) return;
    if (b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0) return;
    framesToFrame_ = 0;
    // The count is already 0, so a window fullscreen or maximised now isn't fitted later either.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    fitWindowToScreen(window_, pixels(frameSize()), b);
}

View::~View() {
    device_.reset(); // the renderer goes before its window
    SDL_DestroyWindow(window_);
}

bool View::contains(engine::Point p) const {
    const engine::Size size = frameSize();
    return engine::Rect(0, 0, size.width, size.height).contains(p);
}

} // namespace backend::sdl
