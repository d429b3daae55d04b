#include "backends/web/WebPlatform.h"

#if defined(__EMSCRIPTEN__)

#include "backends/sdl/SdlView.h"
#include "backends/web/WebSettingsFile.h"
#include "engine/Log.h"

#include <emscripten/html5.h>

#include <cmath>

namespace backend::web {

std::unique_ptr<Platform> Platform::create(engine::Size viewSize, std::string* error) {
    // Keys reach the canvas only, so the page's own (a reload) still work.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    std::unique_ptr<sdl::Platform> sdl = sdl::Platform::create(viewSize, error);
    if (!sdl) return nullptr;
    return std::unique_ptr<Platform>(new Platform(std::move(sdl)));
}

// SDL's software renderer draws into a surface of the window's size in CSS
// pixels and puts it on the canvas at its top-left corner, whatever the
// canvas's own drawing size; at a device pixel ratio above 1 (a canvas of
// 2 or 3 times the view's pixels) the game took one corner of it, and a tap
// on what was drawn landed elsewhere. The canvas is given the surface's size
// instead, and the page's style scales it up as it does the WebGL drawing.
std::unique_ptr<engine::View> Platform::createView(const std::string& title,
                                                   const engine::GLContextAttributes& attrs) {
    std::unique_ptr<engine::View> view = sdl_->createView(title, attrs);
    auto* canvas = dynamic_cast<sdl::View*>(view.get());
    SDL_Renderer* renderer = canvas ? SDL_GetRenderer(canvas->window()) : nullptr;
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
        return view;
    const engine::Size size = view->frameSize();
    const int w = static_cast<int>(std::lround(size.width));
    const int h = static_cast<int>(std::lround(size.height));
    if (emscripten_set_canvas_element_size("#canvas", w, h) != EMSCRIPTEN_RESULT_SUCCESS)
        engine::logLine("web", "cannot size the canvas to %dx%d for the software renderer", w, h);
    return view;
}

std::unique_ptr<engine::SettingsFile> Platform::openSettingsFile(const std::string&) {
    return std::make_unique<WebSettingsFile>();
}

} // namespace backend::web

#endif
