/*
 * Renders a text once and shares the texture while somebody holds it. text() looks for a living
 * texture under a key of font, size and text; failing that, it renders through the font cache,
 * checks the size, has the device make the texture and remembers it. The map holds weak pointers,
 * so the callers alone keep a texture alive.
 */
#include "engine/LabelRenders.h"

#include "engine/FontCache.h"
#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"

#include <algorithm>
#include <optional>

namespace engine {

LabelRenders::LabelRenders(RenderDevice& device, FontCache& fonts) : device_(device), fonts_(fonts) {}

std::unique_ptr<Texture> LabelRenders::createTexture(const std::string& name, const Image& image) {
    return std::make_unique<Texture>(name, image.width, image.height, device_.createTexture(image), false);
}

std::shared_ptr<Texture> LabelRenders::text(const std::string& fontFile, int pointSize,
                                            const std::string& text, Size* size) {
    // The zero bytes keep the parts apart: without them font "a1" at size 2 and font "a" at size
    // 12 would share a key.
    std::string key = fontFile;
    key += '\0';
    key += std::to_string(pointSize);
    key += '\0';
    key += text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        if (auto shared = it->second.lock()) {
            *size = Size(static_cast<float>(shared->width()), static_cast<float>(shared->height()));
            return shared;
        }
    }
    Font* face = fonts_.font(fontFile, pointSize);
    std::optional<Image> image = face ? face->render(text) : std::nullopt;
    if (!image) {
        *size = Size();
        return nullptr;
    }
    ++renders_;
    if (image->width > kLargestTextSide || image->height > kLargestTextSide) {
        // Once for each text, as a label re-renders its text every second.
        if (refused_.insert(key).second)
            logLine(logTag(),
                    "cannot render a text in font \"%s\": it is %d x %d pixels, more than %d a side",
                    fontFile.c_str(), image->width, image->height, kLargestTextSide);
        *size = Size();
        return nullptr;
    }
    *size = Size(static_cast<float>(image->width), static_cast<float>(image->height));
    // *size is set already, so a 0 x 20 image gives a height of 20 but no texture.
    if (image->width <= 0 || image->height <= 0) return nullptr;
    std::shared_ptr<Texture> texture = createTexture("label:" + text, *image);
    // Texts that no label shows any more are forgotten now and then, so the
    // clock's every second does not pile up.
    if (texts_.size() >= pruneAt_) {
        std::erase_if(texts_, [](const auto& entry) { return entry.second.expired(); });
        // With 40 entries left the next sweep waits for 80, with 10 for 64, so sweeps stay rare.
        pruneAt_ = std::max<std::size_t>(64, 2 * texts_.size());
    }
    texts_[key] = texture;
    return texture;
}

} // namespace engine
