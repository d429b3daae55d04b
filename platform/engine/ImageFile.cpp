#include "ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace engine {

namespace {

struct CloseFile {
    void operator()(SDL_RWops* file) const { SDL_RWclose(file); }
};
struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using File = std::unique_ptr<SDL_RWops, CloseFile>;
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// The nullopt_t result converts to whichever optional the caller returns. A null error drops the
// reason.
std::nullopt_t fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

bool readBytes(SDL_RWops* in, unsigned char* out, std::size_t count) {
    return SDL_RWread(in, out, 1, count) == count;
}

// The most significant byte comes first: 0x01 0x2c gives 1 * 256 + 44 = 300. More than 4 bytes
// would push the first ones out of the value.
std::uint32_t bigEndian(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

struct Declared {
    ImageFormat format;
    std::uint32_t width, height;
};

// PNG, after its signature: the IHDR chunk, first by rule, with the size.
std::optional<Declared> pngSize(SDL_RWops* in) {
    unsigned char chunk[16];
    if (!readBytes(in, chunk, sizeof chunk) || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
    return Declared{ImageFormat::Png, bigEndian(chunk + 8, 4), bigEndian(chunk + 12, 4)};
}

// JPEG, after its start of image: the segments up to a start of frame.
std::optional<Declared> jpegSize(SDL_RWops* in) {
    for (int segments = 0; segments < 1000; ++segments) {
        unsigned char marker[4];
        if (!readBytes(in, marker, 2) || marker[0] != 0xff) return std::nullopt;
        while (marker[1] == 0xff) // fill bytes
            if (!readBytes(in, marker + 1, 1)) return std::nullopt;
        const unsigned char kind = marker[1];
        if (kind == 0xd8 || (kind >= 0xd0 && kind <= 0xd7) || kind == 0x01) continue; // no length
        if (!readBytes(in, marker + 2, 2)) return std::nullopt;
        const std::uint32_t length = bigEndian(marker + 2, 2);
        if (length < 2) return std::nullopt;
        const bool startOfFrame =
            kind >= 0xc0 && kind <= 0xcf && kind != 0xc4 && kind != 0xc8 && kind != 0xcc;
        if (startOfFrame) {
            unsigned char frame[5];
            if (length < 7 || !readBytes(in, frame, 5)) return std::nullopt;
            return Declared{ImageFormat::Jpeg, bigEndian(frame + 3, 2), bigEndian(frame + 1, 2)};
        }
        if (kind == 0xd9 || kind == 0xda) return std::nullopt; // image data before any frame
        if (SDL_RWseek(in, length - 2, RW_SEEK_CUR) < 0) return std::nullopt;
    }
    return std::nullopt;
}

// The kind by the first bytes, then the size from the header.
std::optional<Declared> declaredSize(SDL_RWops* in, std::string* error) {
    static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[8] = {};
    const std::size_t got = SDL_RWread(in, head, 1, sizeof head);
    if (got == sizeof head && std::memcmp(head, kPngSignature, sizeof head) == 0) {
        if (auto size = pngSize(in)) return size;
        return fail(error, "its PNG header does not read");
    }
    if (got >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) {
        if (SDL_RWseek(in, 2, RW_SEEK_SET) == 2)
            if (auto size = jpegSize(in)) return size;
        return fail(error, "its JPEG header does not read");
    }
    return fail(error, "it is not a PNG or JPEG file");
}

std::optional<ImageHeader> checkedHeader(SDL_RWops* in, std::string* error) {
    const auto size = declaredSize(in, error);
    if (!size) return std::nullopt;
    const std::string declares =
        "it declares " + std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels";
    if (size->width == 0 || size->height == 0) return fail(error, declares);
    if (size->width > kLargestImageSide || size->height > kLargestImageSide)
        return fail(error, declares + ", more than " + std::to_string(kLargestImageSide) + " a side");
    return ImageHeader{size->format, static_cast<int>(size->width), static_cast<int>(size->height)};
}

} // namespace

std::optional<ImageHeader> readImageHeader(const std::string& path, std::string* error) {
    const File file(SDL_RWFromFile(path.c_str(), "rb"));
    if (!file) return fail(error, "cannot open it");
    return checkedHeader(file.get(), error);
}

std::optional<Image> decodeImageFile(const std::string& path, std::string* error) {
    try {
        const File file(SDL_RWFromFile(path.c_str(), "rb"));
        if (!file) return fail(error, "cannot open it");
        const auto header = checkedHeader(file.get(), error);
        if (!header) return std::nullopt;
        if (SDL_RWseek(file.get(), 0, RW_SEEK_SET) != 0) return fail(error, "cannot read it");
        // The loader of the kind the header told, and no other.
        const Surface surface(header->format == ImageFormat::Png ? IMG_LoadPNG_RW(file.get())
                                                                 : IMG_LoadJPG_RW(file.get()));
        if (!surface) return fail(error, IMG_GetError());
        if (surface->w != header->width || surface->h != header->height)
            return fail(error, "its pixels do not match its header");
        return imageOfSurface(surface.get(), error);
    } catch (const std::bad_alloc&) {
        // An image within the limit is still tens of megabytes: a phone
        // short of memory shows the placeholder rather than stop the game.
        return fail(error, "not enough memory to decode it");
    }
}

std::optional<std::pair<int, int>> imageFileSize(const std::string& path) {
    const File file(SDL_RWFromFile(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    const auto size = declaredSize(file.get(), nullptr);
    if (!size) return std::nullopt;
    return std::pair{static_cast<int>(size->width), static_cast<int>(size->height)};
}

// PNGs with alpha come as RGBA already and JPEGs as RGB: both are copied
// straight into the image, without the zero-filled buffers and the extra
// surface of a conversion; anything else goes through SDL's conversion.
std::optional<Image> imageOfSurface(SDL_Surface* surface, std::string* error) {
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
    Image image;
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

} // namespace engine
