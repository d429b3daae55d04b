// TrueType text through SDL_ttf, for every platform: the window's and the
// headless ones.
#pragma once

#include "engine/FontRasterizer.h"

#include <SDL_ttf.h>

namespace backend::sdl {

class Font : public engine::Font {
public:
    explicit Font(TTF_Font* font) : font_(font) {}
    ~Font() override { TTF_CloseFont(font_); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    std::optional<engine::Image> render(const std::string& text) override;

private:
    TTF_Font* font_;
};

// SDL_ttf is started with the first font and stopped with the rasteriser,
// after the fonts it opened are closed.
class FontRasterizer : public engine::FontRasterizer {
public:
    FontRasterizer() = default;
    ~FontRasterizer() override;
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    bool start(std::string* error) override;
    std::unique_ptr<engine::Font> open(const std::string& path, int pointSize, std::string* error) override;

private:
    bool started_ = false;
};

} // namespace backend::sdl
