// A decoded image on the drawing device. Textures are shared through the
// image cache; a missing or broken file yields a magenta placeholder. The
// cache may put a file's decoding off (its size is read from the file's
// header at once), and decodes it at the latest when it is first drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Pixels in memory, 4 bytes a pixel in R, G, B, A order, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A rectangle of a picture's pixels, rows counted down from the top.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The part of a picture a quad drawn with it has to cover: every pixel whose
// alpha is above 0 and the texels round it (one deep) that a smooth filter
// reads with it: a box, and within it an octagon whose other sides lie along
// the diagonals (a round puff leaves its box's corners out). Drawn over that
// part alone, a quad shows what it shows whole: outside it, every texel a
// sample reads is transparent. In texel corners, rows counted down from the
// top.
struct VisibleOutline {
    int left = 0, top = 0, right = 0, bottom = 0; // the box [left, right) x [top, bottom)
    int leastSum = 0, mostSum = 0;                // x + y over the octagon
    int leastDiff = 0, mostDiff = 0;              // x - y over the octagon
    // Nothing shows: a quad of the picture blends nothing at all.
    bool isEmpty() const { return right <= left || bottom <= top; }
    // The whole picture, its corners included.
    static VisibleOutline whole(int width, int height) {
        return {0, 0, width, height, 0, width + height, -height, width};
    }
    bool operator==(const VisibleOutline&) const = default;
};

// Whether every pixel has alpha 255.
inline bool isOpaque(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return !image.rgba.empty();
}

// What a drawing device keeps for one texture (the window renderer's
// texture, or the pixels themselves for the software snapshot).
class DeviceTexture {
public:
    virtual ~DeviceTexture() = default;
};

struct DecodeJob;
class ImageCache;

class Texture {
public:
    Texture(std::string file, int width, int height, std::unique_ptr<DeviceTexture> device, bool placeholder)
        : file_(std::move(file)), width_(width), height_(height), device_(std::move(device)),
          placeholder_(placeholder), outline_(VisibleOutline::whole(width, height)) {}
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& file() const { return file_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // An image whose decoding the cache put off is decoded here, the first
    // time anything asks for its pixels: whatever draws a texture draws it
    // whole.
    DeviceTexture* device() const {
        if (decoder_) decodeNow();
        return device_.get();
    }
    bool isPlaceholder() const {
        if (decoder_) decodeNow();
        return placeholder_;
    }
    // Every pixel fully opaque (known once decoded): drawn at full opacity
    // it looks the same copied as blended.
    bool isOpaque() const {
        if (decoder_) decodeNow();
        return opaque_;
    }
    // The parts of the picture that show anything, when drawing them alone
    // saves a quarter of its area or more; empty: draw it whole.
    const std::vector<PixelRect>& visibleRegions() const {
        if (decoder_) decodeNow();
        return regions_;
    }
    // The part of the picture a quad has to cover (the whole of it until
    // decoded, and for a placeholder).
    const VisibleOutline& visibleOutline() const {
        if (decoder_) decodeNow();
        return outline_;
    }
    // Whether the pixels still wait to be decoded (the size is known).
    bool isPending() const { return decoder_ != nullptr; }

private:
    friend class ImageCache;
    void decodeNow() const;

    std::string file_;
    int width_;
    int height_;
    mutable std::unique_ptr<DeviceTexture> device_;
    mutable bool placeholder_;
    mutable bool opaque_ = false;
    mutable std::vector<PixelRect> regions_;
    mutable VisibleOutline outline_;
    // While the decoding is put off: the cache that finishes it, and the job.
    mutable ImageCache* decoder_ = nullptr;
    mutable std::shared_ptr<DecodeJob> job_;
};

} // namespace engine
