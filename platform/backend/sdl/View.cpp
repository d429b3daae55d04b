/*
 * Joins an SDL window to the render device that draws in it. A mouse position is scaled from
 * window points to output pixels, then mapped through the letterbox rectangle into the view. The
 * view's size is asked of the device, not of the window.
 */
#include "backend/sdl/View.h"

#include "backend/sdl/Letterbox.h"

namespace backend::sdl {

View::View(SDL_Window* window, SDL_Renderer* renderer, std::string title, engine::Size size)
    : window_(window), title_(std::move(title)), device_(std::make_unique<RenderDevice>(renderer, size)) {
    SDL_SetWindowTitle(window_, title_.c_str());
    SDL_ShowWindow(window_);
}

View::~View() {
    device_.reset(); // the renderer goes before its window
    SDL_DestroyWindow(window_);
}

engine::Point View::windowToScreen(float x, float y) const {
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const engine::Size output = device_->outputSize();
    // Window coordinates are points; on HiDPI the drawing area has more pixels.
    const float toPixelsX = windowW > 0 ? output.width / static_cast<float>(windowW) : 1.0f;
    // A height of 600 points with 1200 output pixels gives 2, so y = 50 becomes 100; a zero height
    // gives 1 instead of a division by zero.
    const float toPixelsY = windowH > 0 ? output.height / static_cast<float>(windowH) : 1.0f;
    return outputToScreen({x * toPixelsX, y * toPixelsY}, letterboxRect(output, frameSize()), frameSize());
}

bool View::contains(engine::Point p) const {
    const engine::Size size = frameSize();
    return engine::Rect(0, 0, size.width, size.height).contains(p);
}

} // namespace backend::sdl
