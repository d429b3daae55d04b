/*
 * Turns asset files into shared textures, particle settings and open fonts, and caches them by
 * name until a purge. When load() can read a picture's size from its header, it hands out a
 * texture of that size at once and submits the decoding as a job. The pixels arrive by one of two
 * paths that meet in install(): advanceDecoding() collects finished jobs, and a texture asked for
 * its pixels earlier forces its own job through finish(). A texture's decoder_ and job_ are set
 * together and cleared together, and their presence is what makes it pending. Both purges take a
 * use count of 1 to mean that the cache is the last holder.
 */
#include "TextureCache.h"

#include "Assets.h"
#include "ImageDecoder.h"
#include "Log.h"
#include "RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

constexpr int kPlaceholderSize = 64;
// A frame waits at most this long for the decoder to catch up with a fade,
// so that a run faster than real time keeps its frames short.
constexpr std::chrono::microseconds kLongestDecodingWait{6000};
// Particle files are a few kilobytes; a bigger one is not worth reading.
constexpr std::streamoff kMaxParticleFileSize = 4 << 20;

// Full red and blue with no green, fully opaque; 64 x 64 pixels take 16384 bytes.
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

// Any surface SDL gives us, as tightly packed RGBA rows. PNGs with alpha
// come as RGBA already and JPEGs as RGB: both are copied straight into the
// image, without the zero-filled buffers and the extra surface of a
// conversion; anything else goes through SDL's conversion.
std::optional<Image> toImage(SDL_Surface* surface, std::string* error) {
    // A colour key (a PNG's transparent colour) needs SDL's conversion.
    const Uint32 format =
        SDL_HasColorKey(surface) ? Uint32{SDL_PIXELFORMAT_UNKNOWN} : surface->format->format;
    // Both SDL names describe the order of bytes in memory, whatever the machine's endianness, so
    // the bytes can be copied without swapping.
    const bool rgba = format == SDL_PIXELFORMAT_RGBA32, rgb = format == SDL_PIXELFORMAT_RGB24;
    SDL_Surface* source =
        rgba || rgb ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!source) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Image image;
    image.width = source->w;
    image.height = source->h;
    const std::size_t width = static_cast<std::size_t>(source->w);
    const std::size_t rowBytes = width * 4;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(source->h);
    // SDL asks for the lock before pixels are read, because some surfaces (run-length encoded
    // ones) have no plain pixels until then.
    SDL_LockSurface(source);
    const auto* pixels = static_cast<const std::uint8_t*>(source->pixels);
    if (rgb) {
        image.rgba.resize(bytes);
        std::uint8_t* out = image.rgba.data();
        for (int y = 0; y < source->h; ++y) {
            // Rows are found by pitch, not by width, since SDL may pad them: 5 RGB pixels are 15
            // bytes but can occupy 16. The widened product also keeps a large picture from
            // overflowing int.
            const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(y) * source->pitch;
            for (std::size_t x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            }
        }
    } else {
        // Appending into reserved space writes the bytes once; resize() would clear them first.
        image.rgba.reserve(bytes);
        for (int y = 0; y < source->h; ++y) {
            const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * source->pitch;
            image.rgba.insert(image.rgba.end(), row, row + rowBytes);
        }
    }
    SDL_UnlockSurface(source);
    // Only a converted copy belongs to this function. The surface passed in stays the caller's to
    // free, on failure as well.
    if (source != surface) SDL_FreeSurface(source);
    return image;
}

// Reads up to 4 bytes, most significant first: 00 00 01 2C becomes 1 * 256 + 44 = 300. The caller
// must have that many bytes at p.
std::uint32_t bigEndian(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

// PNG: the signature, then the IHDR chunk with width and height.
std::optional<std::pair<int, int>> pngSize(std::ifstream& in) {
    // Layout of the 24 bytes: signature at 0, chunk length at 8, chunk type at 12, width at 16,
    // height at 20. A shorter file fails the read and leaves the stream in a failed state, which
    // imageFileSize() clears.
    unsigned char head[24];
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    if (std::memcmp(head, kSignature, sizeof kSignature) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    return std::pair{static_cast<int>(bigEndian(head + 16, 4)), static_cast<int>(bigEndian(head + 20, 4))};
}

// JPEG: the segments after the start of image, up to a start of frame.
std::optional<std::pair<int, int>> jpegSize(std::ifstream& in) {
    unsigned char two[2];
    if (!in.read(reinterpret_cast<char*>(two), 2) || two[0] != 0xff || two[1] != 0xd8) return std::nullopt;
    // The cap ends the search in a file that is nothing but an endless run of small segments or
    // bare markers.
    for (int segments = 0; segments < 1000; ++segments) {
        unsigned char marker[4];
        if (!in.read(reinterpret_cast<char*>(marker), 2) || marker[0] != 0xff) return std::nullopt;
        // A marker may be preceded by any number of 0xff bytes, so the second byte is read again
        // until it differs: FF FF C0 ends with kind C0.
        while (marker[1] == 0xff) // fill bytes
            if (!in.read(reinterpret_cast<char*>(marker + 1), 1)) return std::nullopt;
        const unsigned char kind = marker[1];
        if (kind == 0xd8 || (kind >= 0xd0 && kind <= 0xd7) || kind == 0x01) continue; // no length
        if (!in.read(reinterpret_cast<char*>(marker + 2), 2)) return std::nullopt;
        // The length counts its own two bytes. Less than 2 is therefore malformed, and would make
        // the unsigned length - 2 below wrap to a huge skip.
        const std::uint32_t length = bigEndian(marker + 2, 2);
        if (length < 2) return std::nullopt;
        // C0 to CF are start-of-frame markers except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding tables), which carry no picture size.
        const bool startOfFrame =
            kind >= 0xc0 && kind <= 0xcf && kind != 0xc4 && kind != 0xc8 && kind != 0xcc;
        if (startOfFrame) {
            unsigned char frame[5];
            // The five bytes are the sample precision, then height, then width; with the length
            // field they make the minimum of 7.
            if (length < 7 || !in.read(reinterpret_cast<char*>(frame), 5)) return std::nullopt;
            // The file stores height first, the pair holds width first: 08 01 E0 02 80 gives 640 x
            // 480.
            return std::pair{static_cast<int>(bigEndian(frame + 3, 2)),
                             static_cast<int>(bigEndian(frame + 1, 2))};
        }
        if (kind == 0xd9 || kind == 0xda) return std::nullopt; // image data before any frame
        // Two bytes of the segment, its length, are already read: a segment of length 16 is
        // skipped by 14 more.
        in.seekg(length - 2, std::ios::cur);
    }
    return std::nullopt;
}

// Whether the font draws a digit and a capital and a small letter, each
// with at least one visible pixel.
bool drawsGlyphs(TTF_Font* font) {
    // Failing to render a probe counts the same as rendering it blank.
    for (const char* probe : {"0", "A", "a"}) {
        auto image = renderText(font, probe);
        if (!image) return false;
        bool inked = false;
        // Starts at byte 3 and steps by 4 to look at alpha alone: the text is rendered in white,
        // so the colour bytes do not tell ink from background.
        for (std::size_t i = 3; i < image->rgba.size() && !inked; i += 4)
            inked = image->rgba[i] != 0;
        if (!inked) return false;
    }
    return true;
}

// Opens at the end so that tellg() gives the size. Unlike in the image functions, error must not
// be null. An empty file is a success and yields an empty string, leaving the verdict to the
// parser.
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

// The result owns a copy of the pixels, so the surface is freed whether or not toImage()
// succeeded. error may be null.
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

std::optional<std::pair<int, int>> imageFileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    if (auto size = pngSize(in)) return size;
    // The PNG attempt has consumed bytes and, in a file under 24 bytes, set the fail bit. seekg()
    // does nothing on a failed stream, so the clear has to come first.
    in.clear();
    in.seekg(0);
    return jpegSize(in);
}

std::optional<Image> renderText(TTF_Font* font, const std::string& text) {
    if (!font) return std::nullopt;
    if (text.empty()) {
        // SDL_ttf refuses an empty string; an empty label still has a height.
        Image image;
        // Width stays 0 and there are no pixels; text() passes on this height but makes no texture
        // from it.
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

// Textures held elsewhere are detached first, since their device() would otherwise call into a
// destroyed cache. Fonts are closed before TTF_Quit(), which runs only if this cache started
// SDL_ttf.
TextureCache::~TextureCache() {
    // A texture that outlives the cache can no longer be decoded by it.
    for (const auto& waiting : inFlight_)
        if (auto texture = waiting.lock()) {
            texture->decoder_ = nullptr;
            texture->job_.reset();
        }
    decoder_.reset();
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

// The texture is complete from the start and never pending. Once a purge drops it, the next load()
// tries the file again and logs again.
std::shared_ptr<Texture> TextureCache::placeholder(const std::string& file) {
    auto texture = std::make_shared<Texture>(file, kPlaceholderSize, kPlaceholderSize,
                                             device_.createTexture(placeholderImage()), true);
    // Cached under the file's name, so the missing file is reported once
    // while screens keep using it.
    textures_[file] = {texture, screens_};
    return texture;
}

std::shared_ptr<Texture> TextureCache::load(const std::string& file) {
    // A hit also renews lastScreen, which purgeStale() measures age from. Placeholders are found
    // here too, so a bad file is not retried while its entry lasts.
    if (auto it = textures_.find(file); it != textures_.end()) {
        it->second.lastScreen = screens_;
        return it->second.item;
    }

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
    const auto size = imageFileSize(*path);
    // A header can declare any size; decoding a picture of 60000 x 60000
    // would take gigabytes. No picture of the game comes near the limit.
    if (size && (size->first > kLargestImageSide || size->second > kLargestImageSide)) {
        logLine(kGameLogTag, "cannot load image \"%s\": it declares %d x %d pixels, more than %d a side",
                file.c_str(), size->first, size->second, kLargestImageSide);
        return placeholder(file);
    }
    // Counts attempts from here on, whatever their outcome; cache hits and files rejected above do
    // not count.
    ++decodes_;
    // A zero or negative size is treated like an unknown header and goes to the immediate decoding
    // below.
    if (size && size->first > 0 && size->second > 0) {
        auto texture = std::make_shared<Texture>(file, size->first, size->second, nullptr, false);
        if (!decoder_) decoder_ = std::make_unique<ImageDecoder>();
        texture->decoder_ = this;
        texture->job_ = decoder_->submit(*path, static_cast<std::size_t>(size->first) *
                                                    static_cast<std::size_t>(size->second));
        // The list holds weak references, so a waiting texture can still be released and the use
        // counts tested by the purges are not raised.
        inFlight_.push_back(texture);
        textures_[file] = {texture, screens_};
        return texture;
    }
    // Not a header we know: decoded at once, so that what cannot be read is
    // known (and logged) now.
    std::string error;
    auto image = decodeImageFile(*path, &error);
    if (!image || image->width <= 0 || image->height <= 0) {
        logLine(kGameLogTag, "cannot load image \"%s\": %s", file.c_str(),
                image ? "the image is empty" : error.c_str());
        return placeholder(file);
    }
    auto texture =
        std::make_shared<Texture>(file, image->width, image->height, device_.createTexture(*image), false);
    textures_[file] = {texture, screens_};
    return texture;
}

// Called from const getters, hence the mutable members; when it returns, decoder_ is null and
// later calls go straight to the pixels.
void Texture::decodeNow() const {
    if (decoder_) decoder_->finish(*this);
}

// Needs a pending texture, as job_ is dereferenced. The job has to be finished before install()
// reads its result.
void TextureCache::finish(const Texture& texture) {
    decoder_->finish(*texture.job_);
    install(texture);
}

// Takes the job out of the texture, which keeps the decoded image alive until it is uploaded and
// ends the pending state. The job must be done by now.
void TextureCache::install(const Texture& texture) {
    const std::shared_ptr<DecodeJob> job = std::move(texture.job_);
    texture.decoder_ = nullptr;
    const std::optional<Image>& image = job->image;
    if (!image || image->width <= 0 || image->height <= 0) {
        logLine(kGameLogTag, "cannot load image \"%s\": %s", texture.file().c_str(),
                image ? "the image is empty" : job->error.c_str());
        // Only the pixels are replaced: width() and height() keep the values from the header, so a
        // layout already built on them does not shift.
        texture.device_ = device_.createTexture(placeholderImage());
        texture.placeholder_ = true;
        return;
    }
    texture.device_ = device_.createTexture(*image);
}

// Both purges call this just before dropping an entry, so that the decoder does not go on with a
// picture nobody holds. Without a job it does nothing.
void TextureCache::cancelPending(const Texture& texture) {
    if (!texture.job_) return;
    decoder_->cancel(*texture.job_);
    texture.job_.reset();
    texture.decoder_ = nullptr;
}

// With due at 0 or below it does not wait and merely collects finished jobs; otherwise the wait is
// bounded by kLongestDecodingWait. Textures finished through device() stay listed until this call
// removes them.
void TextureCache::advanceDecoding(float due) {
    if (inFlight_.empty()) return;
    if (due > 0) decoder_->waitFor(due, kLongestDecodingWait);
    std::erase_if(inFlight_, [this](const std::weak_ptr<Texture>& waiting) {
        const std::shared_ptr<Texture> texture = waiting.lock();
        if (!texture || !texture->isPending()) return true; // released, or drawn already
        if (!decoder_->isDone(*texture->job_)) return false;
        install(*texture);
        return true;
    });
}

// Checks every entry instead of taking the list's size, because the list may still name textures
// that were released or drawn since the last advanceDecoding().
std::size_t TextureCache::pendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(inFlight_.begin(), inFlight_.end(), [](const auto& waiting) {
            const auto texture = waiting.lock();
            return texture && texture->isPending();
        }));
}

// Works from the declared sizes, so pending pictures count in full: one of 1024 x 512 adds 524288.
// Textures from createTexture() and text() are not in this map and do not count.
std::size_t TextureCache::pixelCount() const {
    std::size_t pixels = 0;
    for (const auto& [file, kept] : textures_)
        pixels += static_cast<std::size_t>(kept.item->width()) * static_cast<std::size_t>(kept.item->height());
    return pixels;
}

// Not entered in any map: the caller is the sole owner and the purges do not reach it.
std::unique_ptr<Texture> TextureCache::createTexture(const std::string& name, const Image& image) {
    return std::make_unique<Texture>(name, image.width, image.height, device_.createTexture(image), false);
}

std::shared_ptr<Texture> TextureCache::text(const std::string& fontFile, int pointSize,
                                            const std::string& text, Size* size) {
    // The zero bytes keep the parts apart: size 1 with text "23" and size 12 with text "3" would
    // otherwise both end in "123" and share a texture.
    std::string key = fontFile;
    key += '\0';
    key += std::to_string(pointSize);
    key += '\0';
    key += text;
    // The entries are weak, so a text lives as long as its holders; an expired one is rendered
    // anew and its entry overwritten below.
    if (auto it = texts_.find(key); it != texts_.end()) {
        if (auto shared = it->second.lock()) {
            *size = Size(static_cast<float>(shared->width()), static_cast<float>(shared->height()));
            return shared;
        }
    }
    TTF_Font* face = font(fontFile, pointSize);
    std::optional<Image> image = face ? renderText(face, text) : std::nullopt;
    if (!image) {
        *size = Size();
        return nullptr;
    }
    ++textRenders_;
    *size = Size(static_cast<float>(image->width), static_cast<float>(image->height));
    // An empty text ends here with a null texture but a valid size of width 0 and the font's
    // height, so null alone does not mean failure.
    if (image->width <= 0 || image->height <= 0) return nullptr;
    std::shared_ptr<Texture> texture = createTexture("label:" + text, *image);
    // Texts that no label shows any more are forgotten now and then, so the
    // clock's every second does not pile up.
    if (texts_.size() >= textsPruneAt_) {
        // The next threshold is twice what survives, at least 64: with 100 texts in use it becomes
        // 200, so the full sweep stays rare as the map grows.
        std::erase_if(texts_, [](const auto& entry) { return entry.second.expired(); });
        textsPruneAt_ = std::max<std::size_t>(64, 2 * texts_.size());
    }
    texts_[key] = texture;
    return texture;
}

// Unlike images and fonts, failures are not remembered: asking again for a bad file reads it and
// logs again.
std::shared_ptr<const ParticleConfig> TextureCache::loadParticleConfig(const std::string& file) {
    if (auto it = particles_.find(file); it != particles_.end()) {
        it->second.lastScreen = screens_;
        return it->second.item;
    }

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
    particles_[file] = {shared, screens_};
    return shared;
}

// Fonts are keyed by file and size together. The pointer belongs to the cache and dies with
// purgeUnused(); purgeStale() leaves fonts open.
TTF_Font* TextureCache::font(const std::string& file, int pointSize) {
    auto key = std::make_pair(file, pointSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    // If SDL_ttf is already running, ttfStarted_ stays false and the destructor leaves it running.
    // A failed start is not cached, so the next call tries again.
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            logLine(kGameLogTag, "cannot start the font renderer: %s", TTF_GetError());
            return nullptr;
        }
        ttfStarted_ = true;
    }
    // Stays null through the failing branches; the third condition assigns it, so the glyph test
    // after it sees an open font.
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

// Drops whatever the cache alone holds, however recently it was used. A pending decode is
// cancelled while its texture still exists.
void TextureCache::purgeUnused() {
    std::erase_if(textures_, [this](const auto& entry) {
        if (entry.second.item.use_count() != 1) return false;
        cancelPending(*entry.second.item);
        return true;
    });
    std::erase_if(particles_, [](const auto& entry) { return entry.second.item.use_count() == 1; });
    // Nothing holds a font between renders, so every font is unused here.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
}

// The counter moves on before ages are compared. With screensKept 2, an item last loaded at screen
// 5 survives the calls that reach 6 and 7 and goes at 8, where 8 - 5 = 3 exceeds 2. Merely holding
// an item does not renew its age, so one held for many screens can go at the first call after its
// release.
void TextureCache::purgeStale(unsigned screensKept) {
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
