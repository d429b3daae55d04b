// A decoded image on the drawing device. Textures are shared through the
// texture cache; a missing or broken file yields a magenta placeholder.
#pragma once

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

// What a drawing device keeps for one texture (an SDL_Texture, or the
// pixels themselves for the software snapshot).
class DeviceTexture {
public:
    virtual ~DeviceTexture() = default;
};

class Texture {
public:
    Texture(std::string file, int width, int height, std::unique_ptr<DeviceTexture> device,
            bool placeholder)
        : file_(std::move(file)), width_(width), height_(height), device_(std::move(device)),
          placeholder_(placeholder) {}

    const std::string& file() const { return file_; }
    int width() const { return width_; }
    int height() const { return height_; }
    DeviceTexture* device() const { return device_.get(); }
    bool isPlaceholder() const { return placeholder_; }

private:
    std::string file_;
    int width_;
    int height_;
    std::unique_ptr<DeviceTexture> device_;
    bool placeholder_;
};

} // namespace engine
