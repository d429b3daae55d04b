#include "backends/sdl/SdlPlatform.h"

#include "backends/desktop/DesktopSettingsFile.h"
#include "backends/desktop/Memory.h"
#include "backends/sdl/SdlAudioDevice.h"
#include "backends/sdl/SdlView.h"
#include "backends/sdl/WindowSize.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace backend::sdl {

std::unique_ptr<Platform> Platform::create(engine::Size viewSize, std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<Platform> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    mapLargeBlocksApart();
    // Touches come from finger events, clicks from mouse events; SDL's
    // imitations of one by the other are ignored where they arrive.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return fail("cannot open the display");

    const int w = std::max(1, static_cast<int>(std::lround(viewSize.width)));
    const int h = std::max(1, static_cast<int>(std::lround(viewSize.height)));
#if defined(__EMSCRIPTEN__)
    // The page sizes the canvas with its style, and the page's platform
    // sizes its drawing buffer: the window's size, in pixels, is the
    // buffer's (backend::web::Platform::followCanvas), never SDL's own
    // product of a size and the screen's density.
    constexpr Uint32 kWindowFlags = SDL_WINDOW_HIDDEN;
#else
    // High density: the renderer draws at the drawable's size, the logical
    // size scaling the view to it.
    constexpr Uint32 kWindowFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    SDL_Window* window =
        SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, kWindowFlags);
    if (!window) {
        auto result = fail("cannot open a window");
        SDL_Quit();
        return result;
    }
#if !defined(__EMSCRIPTEN__)
    fitWindowToScreen(window, {w, h});
#endif
    return std::unique_ptr<Platform>(new Platform(window, viewSize));
}

Platform::Platform(SDL_Window* window, engine::Size viewSize)
    : window_(window), viewSize_(viewSize), audio_(AudioDevice::open()) {}

Platform::~Platform() {
    audio_.reset();
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

std::unique_ptr<engine::View> Platform::createView(const std::string& title,
                                                   const engine::GLContextAttributes&) {
    if (!window_) {
        viewError_ = "there is one window, and it has its view";
        return nullptr;
    }
    // Everything is drawn in 2D with blending, never tested against depth:
    // an OpenGL surface without a depth buffer (SDL asks for one by
    // default), which a software driver would keep up with every frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
        renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        viewError_ = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    viewError_.clear();
    auto view = std::make_unique<View>(window_, renderer, title, viewSize_);
    window_ = nullptr;
    return view;
}

std::unique_ptr<engine::SettingsFile> Platform::openSettingsFile(const std::string& folder) {
    return std::make_unique<DesktopSettingsFile>(folder);
}

} // namespace backend::sdl
