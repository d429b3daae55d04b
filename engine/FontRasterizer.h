// The platform's text drawing: it opens font files at a size and draws
// lines of UTF-8 text with them. Which fonts are used, and whether a font
// that opens is fit to use, the image cache decides.
#pragma once

#include "engine/Texture.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

// One font file, open at one size.
class Font {
public:
    virtual ~Font() = default;
    // One line of text in white on transparent; an empty text is an image
    // of no width and the font's height. Nothing when it cannot be drawn.
    virtual std::optional<Image> render(const std::string& text) = 0;
};

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;

    // Readies the rasteriser before a font is opened; false, and why in
    // *error, when it cannot be. Once it has succeeded it costs nothing.
    virtual bool start(std::string* error) = 0;
    // The font at `path` at `pointSize` points; nullptr, and why in *error,
    // when the file does not open as a font.
    virtual std::unique_ptr<Font> open(const std::string& path, int pointSize, std::string* error) = 0;
};

} // namespace engine
