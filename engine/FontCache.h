// Open fonts, one for each file and size, opened through the platform's
// font rasteriser. Every check of a font file is made here, above the
// rasteriser: a missing file, a size that is not one, lines absurdly high,
// a file cut short that draws no glyphs. A font that cannot be opened is
// remembered too, and logged once.
#pragma once

#include "engine/FontRasterizer.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Assets;

class FontCache {
public:
    // The assets and the rasteriser outlive the fonts.
    FontCache(const Assets& assets, FontRasterizer& rasterizer);
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // nullptr (with one log line) when the font cannot be opened. The font
    // stays open until the next purgeUnused(): use it, do not keep it.
    Font* font(const std::string& file, int pointSize);
    // Closes every font: nothing holds one between renders. Screen changes
    // leave the fonts open.
    void purgeUnused() { fonts_.clear(); }

private:
    const Assets& assets_;
    FontRasterizer& rasterizer_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_; // nullptr: did not open
};

} // namespace engine
