#include "backends/web/WebPlatform.h"

#if defined(__EMSCRIPTEN__)

#include "backends/sdl/SdlView.h"
#include "backends/web/WebSettingsFile.h"
#include "engine/Log.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace backend::web {

std::unique_ptr<Platform> Platform::create(engine::Size viewSize, std::string* error) {
    // Keys reach the canvas only, so the page's own (a reload) still work.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    std::unique_ptr<sdl::Platform> sdl = sdl::Platform::create(viewSize, error);
    if (!sdl) return nullptr;
    return std::unique_ptr<Platform>(new Platform(std::move(sdl)));
}

std::unique_ptr<engine::View> Platform::createView(const std::string& title,
                                                   const engine::GLContextAttributes& attrs) {
    std::unique_ptr<engine::View> view = sdl_->createView(title, attrs);
    auto* canvas = dynamic_cast<sdl::View*>(view.get());
    if (!canvas) return view;
    window_ = canvas->window();
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    SDL_RendererInfo info;
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // SDL made the canvas the view's size times the pixel ratio; the page
    // may have laid it out at another (a phone opened upright).
    followCanvas();
    return view;
}

// SDL's window on the page is the canvas's CSS size: its mouse positions
// come in those units, its renderer draws at that size times the pixel
// ratio and scales the view (its logical size) into it, so taps map back
// into the view whatever the canvas's size. Setting the window's size tells
// the renderer at once (its window event), so the next frame draws and maps
// at the new size.
void Platform::followCanvas() {
    if (!window_) return;
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) {
        engine::logLine("web", "cannot read the canvas's size");
        return;
    }
    const int w = std::max(1, static_cast<int>(std::lround(cssW)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH)));
    const double ratio = emscripten_get_device_pixel_ratio();
    if (w == cssWidth_ && h == cssHeight_ && ratio == ratio_) return;
    // The renderer hears of a size that changed only: a new pixel ratio at
    // the same CSS size (the window moved to another screen) passes by a size
    // one pixel taller, never drawn.
    if (w == cssWidth_ && h == cssHeight_) SDL_SetWindowSize(window_, w, h + 1);
    SDL_SetWindowSize(window_, w, h);
    cssWidth_ = w;
    cssHeight_ = h;
    ratio_ = ratio;
    if (software_ && emscripten_set_canvas_element_size("#canvas", w, h) != EMSCRIPTEN_RESULT_SUCCESS)
        engine::logLine("web", "cannot size the canvas to %dx%d for the software renderer", w, h);
}

std::unique_ptr<engine::SettingsFile> Platform::openSettingsFile(const std::string&) {
    return std::make_unique<WebSettingsFile>();
}

} // namespace backend::web

#endif
