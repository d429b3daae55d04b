#include "engine/ImageCache.h"

#include "engine/Assets.h"
#include "engine/ImageDecoder.h"
#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/RenderDevice.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <new>
#include <sstream>

namespace engine {

namespace {

// A file's name as a log line shows it: at most kLongestFileNameShown.
std::string shown(const std::string& file) {
    if (file.size() <= kLongestFileNameShown) return file;
    return file.substr(0, kLongestFileNameShown) + "... (" + std::to_string(file.size()) + " characters)";
}

Image placeholderImage() {
    Image image;
    image.width = kPlaceholderSide;
    image.height = kPlaceholderSide;
    image.rgba.resize(static_cast<std::size_t>(kPlaceholderSide) * kPlaceholderSide * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
        image.rgba[i + 1] = 0;
        image.rgba[i + 2] = 255;
        image.rgba[i + 3] = 255;
    }
    return image;
}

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

std::optional<std::string> readSmallFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *error = "cannot open it";
        return std::nullopt;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || size > kLargestParticleFileBytes) {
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

EarlyImages::EarlyImages(const Assets& assets, ImageReader& reader) : assets_(assets), reader_(reader) {}

EarlyImages::~EarlyImages() = default;

void EarlyImages::prepare(const std::string& file) {
    if (std::any_of(started_.begin(), started_.end(),
                    [&file](const Started& started) { return started.file == file; }))
        return;
    const auto path = assets_.fullPath(file);
    if (file.empty() || !path || !assets_.exists(file)) return;
    std::string error;
    const auto header = readImageHeader(*path, &error);
    if (!header) return;
    if (!decoder_) decoder_ = std::make_unique<ImageDecoder>(reader_);
    started_.push_back({file, header->width, header->height,
                        decoder_->submit(*path, static_cast<std::size_t>(header->width) *
                                                    static_cast<std::size_t>(header->height))});
}

ImageCache::ImageCache(RenderDevice& device, const Assets& assets, ImageReader& reader, FontRasterizer& fonts)
    : device_(device), assets_(assets), reader_(reader), rasterizer_(fonts) {}

ImageCache::~ImageCache() {
    // A texture that outlives the cache can no longer be decoded by it.
    for (const auto& waiting : inFlight_)
        if (auto texture = waiting.lock()) {
            texture->decoder_ = nullptr;
            texture->job_.reset();
        }
    decoder_.reset();
}

std::shared_ptr<Texture> ImageCache::placeholder(const std::string& file) {
    auto texture = std::make_shared<Texture>(file, kPlaceholderSide, kPlaceholderSide,
                                             device_.createTexture(placeholderImage()), true);
    // Cached under the file's name, so the missing file is reported once
    // while screens keep using it.
    textures_[file] = {texture, screens_};
    return texture;
}

std::shared_ptr<Texture> ImageCache::load(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) {
        it->second.lastScreen = screens_;
        return it->second.item;
    }

    auto path = assets_.fullPath(file);
    if (file.empty()) {
        logLine(logTag(), "cannot load image: no file name given");
        return placeholder(file);
    }
    if (!path) {
        logLine(logTag(), "cannot load image \"%s\": not a file name inside the asset folder",
                shown(file).c_str());
        return placeholder(file);
    }
    if (!assets_.exists(file)) {
        logLine(logTag(), "cannot load image \"%s\": %s", shown(file).c_str(),
                assets_.whyMissing(file).c_str());
        return placeholder(file);
    }
    // Only a PNG or JPEG within the size limit is decoded at all; its size
    // is known from here on, and its pixels are decoded on the decoder's
    // thread.
    std::string error;
    const auto header = readImageHeader(*path, &error);
    if (!header) {
        logLine(logTag(), "cannot load image \"%s\": %s", shown(file).c_str(), error.c_str());
        return placeholder(file);
    }
    const std::size_t pixels =
        static_cast<std::size_t>(header->width) * static_cast<std::size_t>(header->height);
    if (const std::size_t held = pixelCount(); held + pixels > kImageCacheBudgetPixels) {
        logLine(logTag(),
                "cannot load image \"%s\": its %zu pixels would take the images held past %zu, the budget",
                shown(file).c_str(), pixels, kImageCacheBudgetPixels);
        return placeholder(file);
    }
    ++decodes_;
    auto texture = std::make_shared<Texture>(file, header->width, header->height, nullptr, false);
    if (!decoder_) decoder_ = std::make_unique<ImageDecoder>(reader_);
    texture->decoder_ = this;
    texture->job_ = decoder_->submit(*path, pixels);
    inFlight_.push_back(texture);
    textures_[file] = {texture, screens_};
    return texture;
}

void ImageCache::adopt(EarlyImages&& early) {
    if (early.started_.empty()) return;
    // A cache that decodes nothing yet takes the early decoder's thread as
    // its own, and the pictures go on decoding there. One that has a thread
    // already finishes them now, as a frame finishes what it draws.
    const bool takesThread = !decoder_;
    if (takesThread) decoder_ = std::move(early.decoder_);
    ImageDecoder& decoder = takesThread ? *decoder_ : *early.decoder_;
    for (EarlyImages::Started& started : early.started_) {
        if (textures_.contains(started.file)) {
            decoder.cancel(*started.job);
            continue;
        }
        ++decodes_;
        auto texture = std::make_shared<Texture>(started.file, started.width, started.height, nullptr, false);
        texture->job_ = std::move(started.job);
        textures_[started.file] = {texture, screens_};
        if (takesThread) {
            texture->decoder_ = this;
            inFlight_.push_back(texture);
        } else {
            decoder.finish(*texture->job_);
            install(*texture);
        }
    }
    early.started_.clear();
}

void Texture::decodeNow() const {
    if (decoder_) decoder_->finish(*this);
}

void ImageCache::finish(const Texture& texture) {
    decoder_->finish(*texture.job_);
    install(texture);
}

void ImageCache::install(const Texture& texture) {
    const std::shared_ptr<DecodeJob> job = std::move(texture.job_);
    texture.decoder_ = nullptr;
    std::string error = job->error;
    if (job->image) {
        try {
            texture.device_ = device_.createTexture(*job->image);
            texture.opaque_ = job->opaque;
            texture.regions_ = std::move(job->regions);
            return;
        } catch (const std::bad_alloc&) {
            error = "not enough memory for its texture";
        }
    }
    logLine(logTag(), "cannot load image \"%s\": %s", shown(texture.file()).c_str(), error.c_str());
    texture.device_ = device_.createTexture(placeholderImage());
    texture.placeholder_ = true;
}

void ImageCache::cancelPending(const Texture& texture) {
    if (!texture.job_) return;
    decoder_->cancel(*texture.job_);
    texture.job_.reset();
    texture.decoder_ = nullptr;
}

void ImageCache::advanceDecoding(float due) {
    if (inFlight_.empty()) return;
    if (due > 0) decoder_->waitFor(due, kLongestDecodeWait);
    std::erase_if(inFlight_, [this](const std::weak_ptr<Texture>& waiting) {
        const std::shared_ptr<Texture> texture = waiting.lock();
        if (!texture || !texture->isPending()) return true; // released, or drawn already
        if (!decoder_->isDone(*texture->job_)) return false;
        install(*texture);
        return true;
    });
}

std::size_t ImageCache::pendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(inFlight_.begin(), inFlight_.end(), [](const auto& waiting) {
            const auto texture = waiting.lock();
            return texture && texture->isPending();
        }));
}

std::size_t ImageCache::pixelCount() const {
    std::size_t pixels = 0;
    for (const auto& [file, kept] : textures_)
        pixels +=
            static_cast<std::size_t>(kept.item->width()) * static_cast<std::size_t>(kept.item->height());
    return pixels;
}

std::unique_ptr<Texture> ImageCache::createTexture(const std::string& name, const Image& image) {
    return std::make_unique<Texture>(name, image.width, image.height, device_.createTexture(image), false);
}

std::shared_ptr<Texture> ImageCache::text(const std::string& fontFile, int pointSize, const std::string& text,
                                          Size* size) {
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
    Font* face = font(fontFile, pointSize);
    std::optional<Image> image = face ? face->render(text) : std::nullopt;
    if (!image) {
        *size = Size();
        return nullptr;
    }
    ++textRenders_;
    if (image->width > kLargestTextSide || image->height > kLargestTextSide) {
        // Once for each text, as a label re-renders its text every second.
        if (refusedTexts_.insert(key).second)
            logLine(logTag(),
                    "cannot render a text in font \"%s\": it is %d x %d pixels, more than %d a side",
                    fontFile.c_str(), image->width, image->height, kLargestTextSide);
        *size = Size();
        return nullptr;
    }
    *size = Size(static_cast<float>(image->width), static_cast<float>(image->height));
    if (image->width <= 0 || image->height <= 0) return nullptr;
    std::shared_ptr<Texture> texture = createTexture("label:" + text, *image);
    // Texts that no label shows any more are forgotten now and then, so the
    // clock's every second does not pile up.
    if (texts_.size() >= textsPruneAt_) {
        std::erase_if(texts_, [](const auto& entry) { return entry.second.expired(); });
        textsPruneAt_ = std::max<std::size_t>(64, 2 * texts_.size());
    }
    texts_[key] = texture;
    return texture;
}

std::shared_ptr<const ParticleConfig> ImageCache::loadParticleConfig(const std::string& file) {
    if (auto it = particles_.find(file); it != particles_.end()) {
        it->second.lastScreen = screens_;
        return it->second.item;
    }

    auto path = assets_.fullPath(file);
    if (!path || !assets_.exists(file)) {
        logLine(logTag(), "cannot load particle file \"%s\": %s", shown(file).c_str(),
                assets_.whyMissing(file).c_str());
        return nullptr;
    }
    std::string error;
    auto text = readSmallFile(*path, &error);
    std::optional<ParticleConfig> config;
    if (text) config = parseParticleConfig(*text, &error);
    if (!config) {
        logLine(logTag(), "cannot load particle file \"%s\": %s", file.c_str(), error.c_str());
        return nullptr;
    }
    auto shared = std::make_shared<const ParticleConfig>(std::move(*config));
    particles_[file] = {shared, screens_};
    return shared;
}

Font* ImageCache::font(const std::string& file, int pointSize) {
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
        logLine(logTag(), "cannot load font \"%s\": %s", shown(file).c_str(),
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

void ImageCache::purgeUnused() {
    std::erase_if(textures_, [this](const auto& entry) {
        if (entry.second.item.use_count() != 1) return false;
        cancelPending(*entry.second.item);
        return true;
    });
    std::erase_if(particles_, [](const auto& entry) { return entry.second.item.use_count() == 1; });
    // Nothing holds a font between renders, so every font is unused here.
    fonts_.clear();
}

void ImageCache::purgeStale(unsigned screensKept) {
    ++screens_;
    const auto stale = [this, screensKept](const auto& entry) {
        return entry.second.item.use_count() == 1 && screens_ - entry.second.lastScreen > screensKept;
    };
    std::erase_if(textures_, [&](const auto& entry) {
        if (!stale(entry)) return false;
        cancelPending(*entry.second.item);
        return true;
    });
    std::erase_if(particles_, stale);
}

} // namespace engine
