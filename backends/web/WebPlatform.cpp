#include "backends/web/WebPlatform.h"

#if defined(__EMSCRIPTEN__)

#include "backends/sdl/SdlView.h"
#include "backends/web/WebDrawingBuffer.h"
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

std::unique_ptr<engine::View> Platform::createView(const std::string& title,
                                                   const engine::GLContextAttributes& attrs) {
    // SDL's renderer draws flat quads in order and never tests depth: a
    // WebGL canvas without a depth buffer is one buffer fewer the browser
    // clears each frame (SDL asks for one by default).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    std::unique_ptr<engine::View> view = sdl_->createView(title, attrs);
    auto* canvas = dynamic_cast<sdl::View*>(view.get());
    if (!canvas) return view;
    window_ = canvas->window();
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    SDL_RendererInfo info;
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // SDL made the canvas's buffer the view's size; the page laid the
    // canvas out at its own (a phone opened upright, a high density).
    followCanvas();
    return view;
}

// SDL's window on the page is the canvas's drawing buffer, in pixels: its
// CSS size times the device pixel ratio, the ratio held to at most
// kMostDrawingDensity (WebDrawingBuffer.h), and the browser scales it into
// the CSS box. SDL scales mouse positions from CSS pixels into the window's
// and fingers come as fractions of the canvas, so taps map into the view
// through the renderer's logical size whatever the canvas's size. Setting
// the window's size sizes the canvas's buffer and tells the renderer at once
// (its window event), so the next frame draws and maps at the new size.
void Platform::followCanvas() {
    if (!window_) return;
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) {
        engine::logLine("web", "cannot read the canvas's size");
        return;
    }
    // SDL's software renderer puts a surface of the window's size at the
    // canvas's corner: that canvas draws at its CSS size.
    const DrawingBuffer buffer = drawingBuffer(std::round(cssW), std::round(cssH),
                                               software_ ? 1.0 : emscripten_get_device_pixel_ratio());
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w == buffer.width && h == buffer.height) return;
    SDL_SetWindowSize(window_, buffer.width, buffer.height);
}

std::unique_ptr<engine::SettingsFile> Platform::openSettingsFile(const std::string&) {
    return std::make_unique<WebSettingsFile>();
}

} // namespace backend::web

#endif
