// The rendered texts of labels: one line of text rendered in white, in a
// font of the font cache, made into a texture of the drawing device. A
// rendering is shared by every label that shows the same text in the same
// font and size while one of them lives; it is forgotten once none does.
#pragma once

#include "engine/Geometry.h"
#include "engine/Texture.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class FontCache;
class RenderDevice;

class LabelRenders {
public:
    // The device and the fonts outlive the renders.
    LabelRenders(RenderDevice& device, FontCache& fonts);
    LabelRenders(const LabelRenders&) = delete;
    LabelRenders& operator=(const LabelRenders&) = delete;

    // The text rendered, or the rendering a living label shares already;
    // nullptr when it cannot be rendered. *size is the rendered size (an
    // empty text has the font's height and no texture).
    std::shared_ptr<Texture> text(const std::string& fontFile, int pointSize, const std::string& text,
                                  Size* size);
    // A texture of one's own made of the pixels.
    std::unique_ptr<Texture> createTexture(const std::string& name, const Image& image);

    // Texts rendered so far; a text shared with a living label is not.
    std::size_t renderCount() const { return renders_; }

private:
    RenderDevice& device_;
    FontCache& fonts_;
    std::map<std::string, std::weak_ptr<Texture>> texts_;
    std::size_t pruneAt_ = 64;
    std::set<std::string> refused_; // too large to render, logged once
    std::size_t renders_ = 0;
};

} // namespace engine
