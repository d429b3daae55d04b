/*
 * Turns image files into shared textures in two stages: load() reads the header and submits a
 * decode job, and install() later makes the result into a device texture. Installing is reached
 * from advanceDecoding(), from a texture's own decodeNow(), or from adopt() when the cache already
 * has a decoder. A texture waiting for its pixels carries its job and a pointer back to the cache,
 * and install() or cancelPending() clears both. The map owns the textures, while the in-flight
 * list holds weak pointers, so an item with a use count of one is held by the cache alone and may
 * be purged.
 */
#include "engine/ImageCache.h"

#include "engine/Assets.h"
#include "engine/ImageDecoder.h"
#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/LoggedName.h"
#include "engine/RenderDevice.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace engine {

namespace {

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

} // namespace

EarlyImages::EarlyImages(const Assets& assets, ImageReader& reader) : assets_(assets), reader_(reader) {}

EarlyImages::~EarlyImages() = default;

// Returns without a word for a repeated, empty, missing or unreadable file. The header's size is
// stored with the job, so adopt() can build the texture before the pixels are ready.
void EarlyImages::prepare(const std::string& file) {
    if (std::any_of(started_.begin(), started_.end(),
                    [&file](const Started& started) { return started.file == file; }))
        return;
    const auto path = assets_.fullPath(file);
    if (file.empty() || !path || !assets_.exists(file)) return;
    std::string error;
    const auto header = readImageHeader(*path, &error);
    if (!header) return;
    // Created before the first entry is added, so a non-empty started_ implies a decoder until
    // adopt() takes it; adopt() relies on this.
    if (!decoder_) decoder_ = std::make_unique<ImageDecoder>(reader_);
    started_.push_back({file, header->width, header->height,
                        decoder_->submit(*path, static_cast<std::size_t>(header->width) *
                                                    static_cast<std::size_t>(header->height))});
}

ImageCache::ImageCache(RenderDevice& device, const Assets& assets, ImageReader& reader)
    : device_(device), assets_(assets), reader_(reader) {}

ImageCache::~ImageCache() {
    // A texture that outlives the cache can no longer be decoded by it.
    for (const auto& waiting : inFlight_)
        if (auto texture = waiting.lock()) {
            // With this pointer cleared, a later decodeNow() does nothing instead of calling into
            // a destroyed cache.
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
        // A hit renews the entry's age for purgeStale(), placeholders included.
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
                loggedName(file).c_str());
        return placeholder(file);
    }
    if (!assets_.exists(file)) {
        logLine(logTag(), "cannot load image \"%s\": %s", loggedName(file).c_str(),
                assets_.whyMissing(file).c_str());
        return placeholder(file);
    }
    // Only a PNG or JPEG within the size limit is decoded at all; its size
    // is known from here on, and its pixels are decoded on the decoder's
    // thread.
    std::string error;
    const auto header = readImageHeader(*path, &error);
    if (!header) {
        logLine(logTag(), "cannot load image \"%s\": %s", loggedName(file).c_str(), error.c_str());
        return placeholder(file);
    }
    const std::size_t pixels =
        static_cast<std::size_t>(header->width) * static_cast<std::size_t>(header->height);
    // Waiting images count at their header's size, so a burst of loads cannot pass the budget
    // before anything is decoded. Nothing is evicted to make room: the new file gets a placeholder
    // instead.
    if (const std::size_t held = pixelCount(); held + pixels > kImageCacheBudgetPixels) {
        logLine(logTag(),
                "cannot load image \"%s\": its %zu pixels would take the images held past %zu, the budget",
                loggedName(file).c_str(), pixels, kImageCacheBudgetPixels);
        return placeholder(file);
    }
    ++decodes_;
    auto texture = std::make_shared<Texture>(file, header->width, header->height, nullptr, false);
    if (!decoder_) decoder_ = std::make_unique<ImageDecoder>(reader_);
    // This points to the cache, not to the image decoder: decodeNow() goes through finish() here,
    // which also installs the result.
    texture->decoder_ = this;
    texture->job_ = decoder_->submit(*path, pixels);
    // Held weakly, so that waiting for pixels does not raise the use count that the purges test.
    inFlight_.push_back(texture);
    textures_[file] = {texture, screens_};
    return texture;
}

// Each early job must be finished or cancelled on the decoder it was submitted to, so the
// reference below is chosen once for the whole loop.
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
            // The cached entry wins, even a placeholder, and the early job is dropped.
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
            // The early decoder stays with its owner here, so the texture is completed at once and
            // never enters the in-flight list.
            decoder.finish(*texture->job_);
            install(*texture);
        }
    }
    early.started_.clear();
}

// Does nothing once the texture is installed, because install() clears the pointer.
void Texture::decodeNow() const {
    if (decoder_) decoder_->finish(*this);
}

void ImageCache::finish(const Texture& texture) {
    decoder_->finish(*texture.job_);
    install(texture);
}

// Moves the job out of the texture first, so the texture no longer counts as waiting whichever way
// this ends; the local pointer keeps the result alive until the return.
void ImageCache::install(const Texture& texture) {
    const std::shared_ptr<DecodeJob> job = std::move(texture.job_);
    texture.decoder_ = nullptr;
    std::string error = job->error;
    if (job->image) {
        try {
            texture.device_ = device_.createTexture(*job->image);
            texture.opaque_ = job->opaque;
            texture.regions_ = std::move(job->regions);
            texture.outline_ = job->outline;
            return;
        } catch (const std::bad_alloc&) {
            // Falls through to the placeholder below, as a failed decode does.
            error = "not enough memory for its texture";
        }
    }
    logLine(logTag(), "cannot load image \"%s\": %s", loggedName(texture.file()).c_str(), error.c_str());
    // Nodes may already hold this texture, so it becomes a placeholder in place, rather than being
    // replaced in the map.
    texture.device_ = device_.createTexture(placeholderImage());
    texture.placeholder_ = true;
}

// Textures already installed and placeholders have no job and are left alone. The in-flight entry
// is not removed here; the next advanceDecoding() drops it.
void ImageCache::cancelPending(const Texture& texture) {
    if (!texture.job_) return;
    decoder_->cancel(*texture.job_);
    texture.job_.reset();
    texture.decoder_ = nullptr;
}

void ImageCache::advanceDecoding(float due) {
    if (inFlight_.empty()) return;
    // The wait is capped by kLongestDecodeWait, so fewer pixels than asked for may be ready;
    // unfinished jobs stay listed for a later call. With due at 0 nothing is waited for.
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
            // A texture drawn early stays listed until the next advanceDecoding(), hence the
            // second test.
            return texture && texture->isPending();
        }));
}

std::size_t ImageCache::pixelCount() const {
    std::size_t pixels = 0;
    // A placeholder made by load() counts with its own small size, not the file's.
    for (const auto& [file, kept] : textures_)
        pixels +=
            static_cast<std::size_t>(kept.item->width()) * static_cast<std::size_t>(kept.item->height());
    return pixels;
}

void ImageCache::purgeUnused() {
    std::erase_if(textures_, [this](const auto& entry) {
        // One reference is the map's own, so no node holds the texture.
        if (entry.second.item.use_count() != 1) return false;
        cancelPending(*entry.second.item);
        return true;
    });
}

void ImageCache::purgeStale(unsigned screensKept) {
    ++screens_;
    std::erase_if(textures_, [this, screensKept](const auto& entry) {
        // The count has already gone up: with screensKept 2, an image last loaded at count 4
        // survives counts 5 and 6 and is released at 7, unless a node still holds it.
        if (entry.second.item.use_count() != 1 || screens_ - entry.second.lastScreen <= screensKept)
            return false;
        cancelPending(*entry.second.item);
        return true;
    });
}

} // namespace engine
