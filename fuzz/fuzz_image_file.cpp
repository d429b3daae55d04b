// libFuzzer target: any bytes as a picture file. The header check must
// refuse or accept them without a crash, a leak or a hang; what it accepts
// must be a PNG or a JPEG by its first bytes, of a size within the largest
// side; the size alone must read the same; and the decoder must be handed
// exactly the file that was checked, from its start, of the kind checked.
#include "fuzz/MemoryFile.h"

#include "engine/ImageFile.h"
#include "engine/ImageReader.h"
#include "engine/Limits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

void expect(bool holds) {
    if (!holds) std::abort();
}

// A reader that decodes nothing: it checks what it is handed and answers
// with a picture of the size it is told to (no pixels: the engine compares
// the size only).
class CheckingReader final : public engine::ImageReader {
public:
    CheckingReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::optional<engine::Image> decode(std::FILE* file, engine::ImageFormat format, std::string*) override {
        ++calls;
        format_ = format;
        expect(std::ftell(file) == 0);
        unsigned char start[64];
        const std::size_t got = std::fread(start, 1, sizeof start, file);
        expect(got == std::min(size_, sizeof start) && std::memcmp(start, data_, got) == 0);
        engine::Image image;
        image.width = width;
        image.height = height;
        return image;
    }

    int calls = 0;
    int width = 0, height = 0;
    engine::ImageFormat format_ = engine::ImageFormat::Png;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

bool startsWith(const std::uint8_t* data, std::size_t size, const unsigned char* prefix, std::size_t count) {
    return size >= count && std::memcmp(data, prefix, count) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    file.hold(data, size);

    std::string error;
    const auto header = engine::readImageHeader(file.path(), &error);
    const auto declared = engine::imageFileSize(file.path());
    if (header) {
        static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        static constexpr unsigned char kJpeg[3] = {0xff, 0xd8, 0xff};
        expect(header->format == engine::ImageFormat::Png ? startsWith(data, size, kPng, sizeof kPng)
                                                          : startsWith(data, size, kJpeg, sizeof kJpeg));
        expect(header->width >= 1 && header->width <= engine::kLargestImageSide);
        expect(header->height >= 1 && header->height <= engine::kLargestImageSide);
        expect(declared && declared->first == header->width && declared->second == header->height);
    } else {
        expect(!error.empty()); // a refusal always says why
    }

    // The decoding goes through the same check: the reader sees only what
    // the header check accepts, and its pixels must be of the size checked.
    CheckingReader reader(data, size);
    reader.width = header ? header->width : 1;
    reader.height = header ? header->height : 1;
    std::string decodeError;
    const auto image = engine::decodeImageFile(reader, file.path(), &decodeError);
    expect(reader.calls == (header ? 1 : 0));
    if (!header) {
        expect(!image && decodeError == error);
        return 0;
    }
    expect(image && image->width == header->width && image->height == header->height);
    expect(reader.format_ == header->format);

    // A reader whose pixels are not of the header's size is refused.
    CheckingReader wrong(data, size);
    wrong.width = header->width;
    wrong.height = header->height + 1;
    expect(!engine::decodeImageFile(wrong, file.path(), &decodeError) && !decodeError.empty());
    return 0;
}
