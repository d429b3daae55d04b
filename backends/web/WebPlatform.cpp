#include "backends/web/WebPlatform.h"

#if defined(__EMSCRIPTEN__)

#include "backends/web/WebSettingsFile.h"

namespace backend::web {

std::unique_ptr<Platform> Platform::create(engine::Size viewSize, std::string* error) {
    // Keys reach the canvas only, so the page's own (a reload) still work.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    std::unique_ptr<sdl::Platform> sdl = sdl::Platform::create(viewSize, error);
    if (!sdl) return nullptr;
    return std::unique_ptr<Platform>(new Platform(std::move(sdl)));
}

std::unique_ptr<engine::SettingsFile> Platform::openSettingsFile(const std::string&) {
    return std::make_unique<WebSettingsFile>();
}

} // namespace backend::web

#endif
