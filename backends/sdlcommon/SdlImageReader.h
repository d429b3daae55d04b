// PNG and JPEG decoding through SDL_image, for every platform: the window's
// and the headless ones.
#pragma once

#include "engine/ImageReader.h"

#include <SDL.h>

namespace backend::sdl {

class ImageReader : public engine::ImageReader {
public:
    // Sets up SDL_image's PNG and JPEG readers, which it would otherwise do
    // on first use: that first use is made here, on the thread that makes
    // the platform, before any decoding thread.
    ImageReader();

    std::optional<engine::Image> decode(std::FILE* file, engine::ImageFormat format,
                                        std::string* error) override;
    // SDL keeps what SDL_SetError wrote for each thread; a thread SDL did
    // not start must free that itself.
    void endThread() override;
};

// Any surface SDL gives, as tightly packed RGBA rows.
std::optional<engine::Image> imageOfSurface(SDL_Surface* surface, std::string* error);

} // namespace backend::sdl
