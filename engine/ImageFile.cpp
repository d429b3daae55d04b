#include "engine/ImageFile.h"

#include "engine/ImageReader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace engine {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

File openFile(const std::string& path) { return File(std::fopen(path.c_str(), "rb")); }

std::nullopt_t fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

bool readBytes(std::FILE* in, unsigned char* out, std::size_t count) {
    return std::fread(out, 1, count, in) == count;
}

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
std::optional<Declared> pngSize(std::FILE* in) {
    unsigned char chunk[16];
    if (!readBytes(in, chunk, sizeof chunk) || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
    return Declared{ImageFormat::Png, bigEndian(chunk + 8, 4), bigEndian(chunk + 12, 4)};
}

// A file read forward through a buffer of its own: the walk over a JPEG's
// scans looks at every byte of its data, and stdio's calls a byte would
// cost more than the looking.
class ForwardReader {
public:
    explicit ForwardReader(std::FILE* in) : in_(in) {}
    bool byte(unsigned char* out) {
        if (at_ == end_ && !fill()) return false;
        *out = buffer_[at_++];
        return true;
    }
    bool bytes(unsigned char* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (!byte(out + i)) return false;
        return true;
    }
    bool skip(std::size_t count) {
        const std::size_t buffered = end_ - at_;
        if (count <= buffered) {
            at_ += count;
            return true;
        }
        at_ = end_;
        return std::fseek(in_, static_cast<long>(count - buffered), SEEK_CUR) == 0;
    }
    // Past the next 0xff byte; false at the end of the file.
    bool skipPastFF() {
        for (;;) {
            if (at_ == end_ && !fill()) return false;
            const void* found = std::memchr(buffer_ + at_, 0xff, end_ - at_);
            if (found) {
                at_ = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - buffer_) + 1;
                return true;
            }
            at_ = end_;
        }
    }

private:
    bool fill() {
        at_ = 0;
        end_ = std::fread(buffer_, 1, sizeof buffer_, in_);
        return end_ > 0;
    }
    std::FILE* in_;
    unsigned char buffer_[16384];
    std::size_t at_ = 0, end_ = 0;
};

// Through a scan's entropy-coded data to the marker after it: 0xff followed
// by a byte that is neither a stuffed zero, nor a restart, nor a fill byte.
// Nothing at the end of the file.
std::optional<unsigned char> markerAfterScan(ForwardReader& in) {
    for (;;) {
        if (!in.skipPastFF()) return std::nullopt;
        unsigned char next = 0;
        do {
            if (!in.byte(&next)) return std::nullopt;
        } while (next == 0xff);
        if (next != 0x00 && !(next >= 0xd0 && next <= 0xd7)) return next;
    }
}

// JPEG, after its start of image: the segments up to a start of frame for
// the size, then on over every scan to the end of the image, counting the
// scans, since a decoder goes over the whole picture for each.
std::optional<Declared> jpegSize(std::FILE* file, std::string* error) {
    ForwardReader in(file);
    std::optional<Declared> size;
    int scans = 0;
    int pending = -1; // a marker found at the end of a scan, when not -1
    for (int segments = 0; segments < 1000; ++segments) {
        unsigned char marker[4] = {0xff, 0, 0, 0};
        if (pending >= 0) {
            marker[1] = static_cast<unsigned char>(pending);
            pending = -1;
        } else {
            if (!in.bytes(marker, 2) || marker[0] != 0xff)
                return fail(error, "its JPEG header does not read");
            while (marker[1] == 0xff) // fill bytes
                if (!in.byte(marker + 1)) return fail(error, "its JPEG header does not read");
        }
        const unsigned char kind = marker[1];
        if (kind == 0xd9) {
            if (size && scans > 0) return size;
            return fail(error, "its JPEG header does not read"); // image data before any frame
        }
        if (kind == 0xd8 || (kind >= 0xd0 && kind <= 0xd7) || kind == 0x01) continue; // no length
        if (!in.bytes(marker + 2, 2))
            return fail(error, size ? "it is cut short" : "its JPEG header does not read");
        const std::uint32_t length = bigEndian(marker + 2, 2);
        if (length < 2) return fail(error, "its JPEG header does not read");
        const bool startOfFrame =
            kind >= 0xc0 && kind <= 0xcf && kind != 0xc4 && kind != 0xc8 && kind != 0xcc;
        if (startOfFrame && !size) {
            unsigned char frame[5];
            if (length < 7 || !in.bytes(frame, 5)) return fail(error, "its JPEG header does not read");
            size = Declared{ImageFormat::Jpeg, bigEndian(frame + 3, 2), bigEndian(frame + 1, 2)};
            if (!in.skip(length - 7)) return fail(error, "it is cut short");
            continue;
        }
        if (kind == 0xda) {
            if (!size) return fail(error, "its JPEG header does not read"); // image data before any frame
            if (++scans > kMostJpegScans)
                return fail(error, "it has more than " + std::to_string(kMostJpegScans) + " scans");
            if (!in.skip(length - 2)) return fail(error, "it is cut short");
            const std::optional<unsigned char> after = markerAfterScan(in);
            if (!after) return fail(error, "it is cut short");
            pending = *after;
            continue;
        }
        if (!in.skip(length - 2))
            return fail(error, size ? "it is cut short" : "its JPEG header does not read");
    }
    return fail(error, "its JPEG header does not read");
}

// The kind by the first bytes, then the size from the header.
std::optional<Declared> declaredSize(std::FILE* in, std::string* error) {
    static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[8] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, in);
    if (got == sizeof head && std::memcmp(head, kPngSignature, sizeof head) == 0) {
        if (auto size = pngSize(in)) return size;
        return fail(error, "its PNG header does not read");
    }
    if (got >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) {
        if (std::fseek(in, 2, SEEK_SET) != 0) return fail(error, "its JPEG header does not read");
        return jpegSize(in, error);
    }
    return fail(error, "it is not a PNG or JPEG file");
}

std::optional<ImageHeader> checkedHeader(std::FILE* in, std::string* error) {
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
    const File file = openFile(path);
    if (!file) return fail(error, "cannot open it");
    return checkedHeader(file.get(), error);
}

std::optional<Image> decodeImageFile(ImageReader& reader, const std::string& path, std::string* error) {
    try {
        // One open file for the check and the decoding, so that what is
        // decoded is what was checked.
        const File file = openFile(path);
        if (!file) return fail(error, "cannot open it");
        const auto header = checkedHeader(file.get(), error);
        if (!header) return std::nullopt;
        if (std::fseek(file.get(), 0, SEEK_SET) != 0) return fail(error, "cannot read it");
        auto image = reader.decode(file.get(), header->format, error);
        if (!image) return std::nullopt;
        if (image->width != header->width || image->height != header->height)
            return fail(error, "its pixels do not match its header");
        return image;
    } catch (const std::bad_alloc&) {
        // An image within the limit is still tens of megabytes: a phone
        // short of memory shows the placeholder rather than stop the game.
        return fail(error, "not enough memory to decode it");
    }
}

std::optional<std::pair<int, int>> imageFileSize(const std::string& path) {
    const File file = openFile(path);
    if (!file) return std::nullopt;
    const auto size = declaredSize(file.get(), nullptr);
    if (!size) return std::nullopt;
    return std::pair{static_cast<int>(size->width), static_cast<int>(size->height)};
}

} // namespace engine
