// The SDL image reader as the cache sees it: what a file's pixels become.

#include "backends/sdlcommon/SdlImageReader.h"
#include "engine/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(const engine::Image& image, int x, int y) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
        4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

} // namespace

// A CMYK JPEG (as a print shop's tools write it: Adobe's inverted inks) shows
// in its own colours: a red half and a mid-grey half. It came out with red
// and blue swapped, its black ink taken for alpha.
TEST(SdlImageReader, ACmykJpegShowsInItsOwnColours) {
    const std::string path = std::string(BW_SOURCE_DIR) + "/tests/engine/data/cmyk-red-grey.jpg";
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(file) << path;
    backend::sdl::ImageReader reader;
    std::string error;
    const auto image = reader.decode(file.get(), engine::ImageFormat::Jpeg, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 16);
    ASSERT_EQ(image->height, 8);
    const struct {
        int x, y;
        Rgba want;
    } cases[] = {{2, 2, {255, 0, 0, 255}}, {12, 5, {127, 127, 127, 255}}};
    for (const auto& c : cases) {
        const Rgba got = pixelAt(*image, c.x, c.y);
        SCOPED_TRACE("pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                     "): " + std::to_string(got.r) + " " + std::to_string(got.g) + " " +
                     std::to_string(got.b) + " " + std::to_string(got.a));
        EXPECT_NEAR(got.r, c.want.r, 6);
        EXPECT_NEAR(got.g, c.want.g, 6);
        EXPECT_NEAR(got.b, c.want.b, 6);
        EXPECT_EQ(got.a, c.want.a);
    }
}
