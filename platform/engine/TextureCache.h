// Decoded images, shared by file name. Each file is decoded once while some
// node uses it; purgeUnused() releases what no node holds any more, and the
// director calls it when a replaced screen is released. Parsed particle files
// and open fonts are cached here too, under the same rule.
#pragma once

#include "ParticleConfig.h"
#include "Texture.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Assets;
class RenderDevice;

class TextureCache {
public:
    TextureCache(RenderDevice& device, const Assets& assets);
    ~TextureCache();

    // Never nullptr: a missing or undecodable file logs one line naming it
    // and gives a magenta placeholder.
    std::shared_ptr<Texture> load(const std::string& file);
    // A texture of one's own, e.g. a label's rendered text.
    std::unique_ptr<Texture> createTexture(const std::string& name, const Image& image);
    // nullptr (with one log line) when the file cannot be read.
    std::shared_ptr<const ParticleConfig> loadParticleConfig(const std::string& file);
    // nullptr (with one log line) when the font cannot be opened. The font
    // stays open until the next purgeUnused(): use it, do not keep it.
    TTF_Font* font(const std::string& file, int pointSize);

    void purgeUnused();
    std::size_t textureCount() const { return textures_.size(); }
    std::size_t decodeCount() const { return decodes_; }

private:
    std::shared_ptr<Texture> placeholder(const std::string& file);

    RenderDevice& device_;
    const Assets& assets_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::shared_ptr<const ParticleConfig>> particles_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::size_t decodes_ = 0;
    bool ttfStarted_ = false; // we started SDL_ttf, so we stop it
};

// Decodes an image file (PNG, JPEG) into RGBA pixels.
std::optional<Image> decodeImageFile(const std::string& path, std::string* error);
// Renders one line of text in white on transparent.
std::optional<Image> renderText(TTF_Font* font, const std::string& text);

} // namespace engine
