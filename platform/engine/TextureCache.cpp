#include "TextureCache.h"

#include "Assets.h"
#include "Log.h"
#include "RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

constexpr int kPlaceholderSize = 64;
// Particle files are a few kilobytes; a bigger one is not worth reading.
constexpr std::streamoff kMaxParticleFileSize = 4 << 20;

Image placeholderImage() {
    Image image;
    image.width = kPlaceholderSize;
    image.height = kPlaceholderSize;
    image.rgba.resize(static_cast<std::size_t>(kPlaceholderSize) * kPlaceholderSize * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
        image.rgba[i + 1] = 0;
        image.rgba[i + 2] = 255;
        image.rgba[i + 3] = 255;
    }
    return image;
}

// Any surface SDL gives us, as tightly packed RGBA rows.
std::optional<Image> toImage(SDL_Surface* surface, std::string* error) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    image.rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    pixels + static_cast<std::ptrdiff_t>(y) * rgba->pitch, rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// Whether the font draws a digit and a capital and a small letter, each
// with at least one visible pixel.
bool drawsGlyphs(TTF_Font* font) {
    for (const char* probe : {"0", "A", "a"}) {
        auto image = renderText(font, probe);
        if (!image) return false;
        bool inked = false;
        for (std::size_t i = 3; i < image->rgba.size() && !inked; i += 4)
            inked = image->rgba[i] != 0;
        if (!inked) return false;
    }
    return true;
}

std::optional<std::string> readSmallFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *error = "cannot open it";
        return std::nullopt;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxParticleFileSize) {
        *error = "not a readable file of sane size";
        return std::nullopt;
    }
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), size)) {
        *error = "cannot read it";
        return std::nullopt;
    }
    return text;
}

} // namespace

std::optional<Image> decodeImageFile(const std::string& path, std::string* error) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    auto image = toImage(surface, error);
    SDL_FreeSurface(surface);
    return image;
}

std::optional<Image> renderText(TTF_Font* font, const std::string& text) {
    if (!font) return std::nullopt;
    if (text.empty()) {
        // SDL_ttf refuses an empty string; an empty label still has a height.
        Image image;
        image.height = TTF_FontHeight(font);
        return image;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return std::nullopt;
    auto image = toImage(surface, nullptr);
    SDL_FreeSurface(surface);
    return image;
}

TextureCache::TextureCache(RenderDevice& device, const Assets& assets) : device_(device), assets_(assets) {}

TextureCache::~TextureCache() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

std::shared_ptr<Texture> TextureCache::placeholder(const std::string& file) {
    auto texture = std::make_shared<Texture>(file, kPlaceholderSize, kPlaceholderSize,
                                             device_.createTexture(placeholderImage()), true);
    // Cached under the file's name, so the missing file is reported once
    // while screens keep using it.
    textures_[file] = texture;
    return texture;
}

std::shared_ptr<Texture> TextureCache::load(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;

    auto path = assets_.fullPath(file);
    if (file.empty()) {
        logLine(kGameLogTag, "cannot load image: no file name given");
        return placeholder(file);
    }
    if (!path) {
        logLine(kGameLogTag, "cannot load image \"%s\": not a file name inside the asset folder",
                file.c_str());
        return placeholder(file);
    }
    if (!assets_.exists(file)) {
        logLine(kGameLogTag, "cannot load image \"%s\": no such file in %s", file.c_str(),
                assets_.root().c_str());
        return placeholder(file);
    }
    ++decodes_;
    std::string error;
    auto image = decodeImageFile(*path, &error);
    if (!image || image->width <= 0 || image->height <= 0) {
        logLine(kGameLogTag, "cannot load image \"%s\": %s", file.c_str(),
                image ? "the image is empty" : error.c_str());
        return placeholder(file);
    }
    auto texture =
        std::make_shared<Texture>(file, image->width, image->height, device_.createTexture(*image), false);
    textures_[file] = texture;
    return texture;
}

std::unique_ptr<Texture> TextureCache::createTexture(const std::string& name, const Image& image) {
    return std::make_unique<Texture>(name, image.width, image.height, device_.createTexture(image), false);
}

std::shared_ptr<const ParticleConfig> TextureCache::loadParticleConfig(const std::string& file) {
    if (auto it = particles_.find(file); it != particles_.end()) return it->second;

    auto path = assets_.fullPath(file);
    if (!path || !assets_.exists(file)) {
        logLine(kGameLogTag, "cannot load particle file \"%s\": no such file in %s", file.c_str(),
                assets_.root().c_str());
        return nullptr;
    }
    std::string error;
    auto text = readSmallFile(*path, &error);
    std::optional<ParticleConfig> config;
    if (text) config = parseParticleConfig(*text, &error);
    if (!config) {
        logLine(kGameLogTag, "cannot load particle file \"%s\": %s", file.c_str(), error.c_str());
        return nullptr;
    }
    auto shared = std::make_shared<const ParticleConfig>(std::move(*config));
    particles_[file] = shared;
    return shared;
}

TTF_Font* TextureCache::font(const std::string& file, int pointSize) {
    auto key = std::make_pair(file, pointSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            logLine(kGameLogTag, "cannot start the font renderer: %s", TTF_GetError());
            return nullptr;
        }
        ttfStarted_ = true;
    }
    TTF_Font* font = nullptr;
    auto path = assets_.fullPath(file);
    if (!path || !assets_.exists(file)) {
        logLine(kGameLogTag, "cannot load font \"%s\": no such file in %s", file.c_str(),
                assets_.root().c_str());
    } else if (pointSize <= 0) {
        logLine(kGameLogTag, "cannot load font \"%s\" at size %d", file.c_str(), pointSize);
    } else if (!(font = TTF_OpenFont(path->c_str(), pointSize))) {
        logLine(kGameLogTag, "cannot load font \"%s\": %s", file.c_str(), TTF_GetError());
    } else if (!drawsGlyphs(font)) {
        // A font file cut short still opens, but its glyphs are gone: every
        // label would stay blank without a word.
        logLine(kGameLogTag, "cannot load font \"%s\": it draws no glyphs", file.c_str());
        TTF_CloseFont(font);
        font = nullptr;
    }
    // A failure is remembered too, so a label that re-renders every second
    // does not log every second.
    fonts_[key] = font;
    return font;
}

void TextureCache::purgeUnused() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
    std::erase_if(particles_, [](const auto& entry) { return entry.second.use_count() == 1; });
    // Nothing holds a font between renders, so every font is unused here.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
}

} // namespace engine
