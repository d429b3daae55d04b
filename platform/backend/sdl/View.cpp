/*
 * Takes over an SDL window and its renderer, shows the window under its title, and tells whether a
 * point lies within the view.
 */
#include "backend/sdl/View.h"

namespace backend::sdl {

View::View(SDL_Window* window, SDL_Renderer* renderer, std::string title, engine::Size size)
    : window_(window), title_(std::move(title)), device_(std::make_unique<RenderDevice>(renderer, size)) {
    // Reads the member, since title has been moved from.
    SDL_SetWindowTitle(window_, title_.c_str());
    SDL_ShowWindow(window_);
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
