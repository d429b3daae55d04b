// Decoded images, shared by file name. Each file is decoded once while some
// node uses it, and stays decoded for a few screen changes after the last
// screen that loaded it, so that a screen that comes back (the loading
// screen between cases, the play screen's buttons) finds its images ready.
// purgeUnused() releases at once everything no node holds; purgeStale(),
// which the stage calls when a replaced screen is released, keeps what
// the last screens loaded. The platform's image reader decodes the pixels;
// every check of a file (its kind, its size, the budget) is made here,
// above it. Particle files, fonts and the labels' rendered texts have
// caches of their own (ParticleFiles, FontCache, LabelRenders).
//
// Decoding a PNG or JPEG file is put off: its size is read from the file's
// header at once (any other kind of file, or a size over the limit, is
// refused there), and the pixels are decoded on the image decoder's thread.
// advanceDecoding(), once a frame, hands what is decoded to the drawing
// device, and a texture drawn before its turn is decoded there and then. A
// screen built under a fade thus has its images decoded while the fade
// still shows the screen before it.
#pragma once

#include "engine/ImageFile.h"
#include "engine/Texture.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Assets;
class ImageDecoder;
class ImageReader;
class RenderDevice;
struct DecodeJob;

// Pictures whose decoding starts before there is a drawing device for them:
// at launch the first screen's pictures are decoded while the platform
// starts the view's renderer, which on a machine without a GPU is most of
// the launch. The cache made with the view takes them over (adopt()), and
// the screen's own load() then finds them decoded or under way. Quiet: a
// file that is missing or is not a picture is left for that load() to
// report, so the log says the same, in the same order, either way.
class EarlyImages {
public:
    // The assets and the reader outlive these pictures.
    EarlyImages(const Assets& assets, ImageReader& reader);
    ~EarlyImages(); // what no cache took over is dropped
    EarlyImages(const EarlyImages&) = delete;
    EarlyImages& operator=(const EarlyImages&) = delete;

    void prepare(const std::string& file);
    // Files taken for decoding, in the order they were prepared.
    std::size_t size() const { return started_.size(); }

private:
    friend class ImageCache;
    struct Started {
        std::string file;
        int width;
        int height;
        std::shared_ptr<DecodeJob> job;
    };

    const Assets& assets_;
    ImageReader& reader_;
    std::unique_ptr<ImageDecoder> decoder_; // started with the first file
    std::vector<Started> started_;
};

class ImageCache {
public:
    // The device, the assets and the reader outlive the cache.
    ImageCache(RenderDevice& device, const Assets& assets, ImageReader& reader);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Never nullptr: a missing or undecodable file logs one line naming it
    // and gives a magenta placeholder (a file whose header reads well but
    // whose pixels do not decode logs when it is decoded).
    std::shared_ptr<Texture> load(const std::string& file);
    // Starts decoding a picture that a screen will show later, so that the
    // frame that shows it does not wait for it; the cache keeps it as it
    // keeps the others (for the screen changes kept after its last use).
    void prepare(const std::string& file) { load(file); }
    // Takes over the pictures decoded before this cache existed, as if they
    // had been loaded here; a file already in the cache keeps its own.
    void adopt(EarlyImages&& early);
    // Hands the images decoded so far to the drawing device, after waiting
    // until at least `due` (0 to 1) of the pixels put off since the decoder
    // was last idle are decoded: a fade asks for its share of the work frame
    // by frame, so that the new screen is ready when it first shows, and a
    // run faster than real time spreads the waiting over its frames.
    void advanceDecoding(float due);
    // Textures whose pixels still wait to be decoded.
    std::size_t pendingCount() const;

    // Releases every image that no node holds.
    void purgeUnused();
    // One more screen released: releases what no node holds and no screen
    // loaded within the last `screensKept` screen changes.
    void purgeStale(unsigned screensKept);

    std::size_t textureCount() const { return textures_.size(); }
    // Pixels of the images in the cache, decoded or waiting to be.
    std::size_t pixelCount() const;
    // Image files decoded so far (or taken for decoding).
    std::size_t decodeCount() const { return decodes_; }

private:
    friend class Texture;
    struct Kept {
        std::shared_ptr<Texture> item;
        unsigned lastScreen = 0; // the screen count when last loaded
    };

    std::shared_ptr<Texture> placeholder(const std::string& file);
    // The pixels of a put-off texture, decoded now or collected from the
    // decoder, made into the device's texture.
    void finish(const Texture& texture);
    void install(const Texture& texture);
    void cancelPending(const Texture& texture);

    RenderDevice& device_;
    const Assets& assets_;
    ImageReader& reader_;
    std::map<std::string, Kept> textures_;

    std::unique_ptr<ImageDecoder> decoder_; // started with the first put-off file
    std::vector<std::weak_ptr<Texture>> inFlight_;
    unsigned screens_ = 0;
    std::size_t decodes_ = 0;
};

} // namespace engine
