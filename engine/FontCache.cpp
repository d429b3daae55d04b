#include "engine/FontCache.h"

#include "engine/Assets.h"
#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/LoggedName.h"

namespace engine {

namespace {

// Whether the font draws a digit and a capital and a small letter, each
// with at least one visible pixel.
bool drawsGlyphs(Font& font) {
    for (const char* probe : {"0", "A", "a"}) {
        auto image = font.render(probe);
        if (!image) return false;
        bool inked = false;
        for (std::size_t i = 3; i < image->rgba.size() && !inked; i += 4)
            inked = image->rgba[i] != 0;
        if (!inked) return false;
    }
    return true;
}

} // namespace

FontCache::FontCache(const Assets& assets, FontRasterizer& rasterizer)
    : assets_(assets), rasterizer_(rasterizer) {}

Font* FontCache::font(const std::string& file, int pointSize) {
    auto key = std::make_pair(file, pointSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();

    std::string error;
    if (!rasterizer_.start(&error)) {
        logLine(logTag(), "cannot start the font renderer: %s", error.c_str());
        return nullptr;
    }
    std::unique_ptr<Font> font;
    auto path = assets_.fullPath(file);
    if (!path || !assets_.exists(file)) {
        logLine(logTag(), "cannot load font \"%s\": %s", loggedName(file).c_str(),
                assets_.whyMissing(file).c_str());
    } else if (pointSize <= 0) {
        logLine(logTag(), "cannot load font \"%s\" at size %d", file.c_str(), pointSize);
    } else if (!(font = rasterizer_.open(*path, pointSize, &error))) {
        logLine(logTag(), "cannot load font \"%s\": %s", file.c_str(), error.c_str());
    } else if (const auto empty = font->render("");
               !empty || empty->height > kMostLineHeightPerPoint * pointSize) {
        // An empty line costs nothing to draw and has the font's height: a
        // font whose lines are absurdly high is refused before any label
        // renders a texture of hundreds of megabytes with it.
        logLine(logTag(),
                "cannot load font \"%s\": its lines are %d pixels high at %d points, more than %d a point",
                file.c_str(), empty ? empty->height : -1, pointSize, kMostLineHeightPerPoint);
        font.reset();
    } else if (!drawsGlyphs(*font)) {
        // A font file cut short still opens, but its glyphs are gone: every
        // label would stay blank without a word.
        logLine(logTag(), "cannot load font \"%s\": it draws no glyphs", file.c_str());
        font.reset();
    }
    // A failure is remembered too, so a label that re-renders every second
    // does not log every second.
    return (fonts_[key] = std::move(font)).get();
}

} // namespace engine
