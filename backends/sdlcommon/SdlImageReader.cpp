#include "backends/sdlcommon/SdlImageReader.h"

#include <SDL_image.h>

#include <cstdint>
#include <memory>

namespace backend::sdl {

namespace {

struct CloseStream {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Stream = std::unique_ptr<SDL_RWops, CloseStream>;
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

std::nullopt_t fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

// The inks as print shops' tools write them (Adobe's inverted form, which
// is what such JPEGs hold): each colour is its ink times the black ink.
engine::Image imageOfInks(SDL_Surface* surface) {
    engine::Image image;
    image.width = surface->w;
    image.height = surface->h;
    const std::size_t width = static_cast<std::size_t>(surface->w);
    image.rgba.resize(width * 4 * static_cast<std::size_t>(surface->h));
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < surface->h; ++y) {
        const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (std::size_t x = 0; x < width; ++x, in += 4, out += 4) {
            const unsigned black = in[3];
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>((in[c] * black + 127u) / 255u);
            out[3] = 255;
        }
    }
    SDL_UnlockSurface(surface);
    return image;
}

} // namespace

ImageReader::ImageReader() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

std::optional<engine::Image> ImageReader::decode(std::FILE* file, engine::ImageFormat format,
                                                 std::string* error) {
    // The file stays the engine's: closing the stream leaves it open.
    const Stream stream(SDL_RWFromFP(file, SDL_FALSE));
    if (!stream) return fail(error, SDL_GetError());
    // The loader of the kind the header told, and no other.
    const Surface surface(format == engine::ImageFormat::Png ? IMG_LoadPNG_RW(stream.get())
                                                             : IMG_LoadJPG_RW(stream.get()));
    if (!surface) return fail(error, IMG_GetError());
    // A JPEG of four channels is CMYK: SDL_image hands its inks over as
    // they are, and taking them for colours swaps red and blue and makes
    // the black ink alpha.
    if (format == engine::ImageFormat::Jpeg && surface->format->BytesPerPixel == 4)
        return imageOfInks(surface.get());
    return imageOfSurface(surface.get(), error);
}

void ImageReader::endThread() { SDL_TLSCleanup(); }

// PNGs with alpha come as RGBA already and JPEGs as RGB: both are copied
// straight into the image, without the zero-filled buffers and the extra
// surface of a conversion; anything else goes through SDL's conversion.
std::optional<engine::Image> imageOfSurface(SDL_Surface* surface, std::string* error) {
    // A colour key (a PNG's transparent colour) needs SDL's conversion.
    const Uint32 format =
        SDL_HasColorKey(surface) ? Uint32{SDL_PIXELFORMAT_UNKNOWN} : surface->format->format;
    const bool rgba = format == SDL_PIXELFORMAT_RGBA32, rgb = format == SDL_PIXELFORMAT_RGB24;
    Surface converted;
    if (!rgba && !rgb) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) return fail(error, SDL_GetError());
    }
    SDL_Surface* source = converted ? converted.get() : surface;
    engine::Image image;
    image.width = source->w;
    image.height = source->h;
    const std::size_t width = static_cast<std::size_t>(source->w);
    const std::size_t rowBytes = width * 4;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(source->h);
    // Taken before the surface is locked, so that running out of memory
    // leaves nothing locked.
    if (rgb)
        image.rgba.resize(bytes);
    else
        image.rgba.reserve(bytes);
    SDL_LockSurface(source);
    const auto* pixels = static_cast<const std::uint8_t*>(source->pixels);
    if (rgb) {
        std::uint8_t* out = image.rgba.data();
        for (int y = 0; y < source->h; ++y) {
            const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(y) * source->pitch;
            for (std::size_t x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            }
        }
    } else {
        for (int y = 0; y < source->h; ++y) {
            const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * source->pitch;
            image.rgba.insert(image.rgba.end(), row, row + rowBytes);
        }
    }
    SDL_UnlockSurface(source);
    return image;
}

} // namespace backend::sdl
