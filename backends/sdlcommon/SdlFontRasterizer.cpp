/*
 * Turns text into RGBA images through SDL_ttf. A successful start must come before open, and the
 * fonts opened must be gone before the rasteriser, whose destructor ends its use of the library.
 */
#include "backends/sdlcommon/SdlFontRasterizer.h"

#include "backends/sdlcommon/SdlImageReader.h"

#include <memory>

namespace backend::sdl {

std::optional<engine::Image> Font::render(const std::string& text) {
    if (text.empty()) {
        // SDL_ttf refuses an empty string; an empty label still has a height.
        engine::Image image;
        image.height = TTF_FontHeight(font_);
        return image;
    }
    // Blended text is white with the glyphs' coverage in alpha, in ARGB order, which
    // imageOfSurface converts.
    const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255}), SDL_FreeSurface);
    if (!surface) return std::nullopt;
    return imageOfSurface(surface.get(), nullptr);
}

FontRasterizer::~FontRasterizer() {
    if (started_) TTF_Quit();
}

bool FontRasterizer::start(std::string* error) {
    if (started_) return true;
    // SDL_ttf counts its starts: each rasteriser stops what it started.
    if (TTF_Init() != 0) {
        if (error) *error = TTF_GetError();
        return false;
    }
    // Set only on success, so a failed start can be tried again and TTF_Quit runs only against a
    // matching TTF_Init.
    started_ = true;
    return true;
}

std::unique_ptr<engine::Font> FontRasterizer::open(const std::string& path, int pointSize,
                                                   std::string* error) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), pointSize);
    if (!font) {
        if (error) *error = TTF_GetError();
        return nullptr;
    }
    return std::make_unique<Font>(font);
}

} // namespace backend::sdl
