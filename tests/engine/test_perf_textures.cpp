// How the image cache keeps decoding off the frames: a PNG's or JPEG's
// size read from its header at once and its pixels decoded on the decoder's
// thread, due by the time a fade first shows the new screen; images kept for
// a few screen changes after the last screen that loaded them; and labels of
// the same text sharing one rendering.
#include "backends/headless/HeadlessRenderDevice.h"
#include "backends/sdlcommon/SdlImageReader.h"
#include "engine/ImageCache.h"
#include "engine/Label.h"
#include "engine/LabelRenders.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using enginetest::HeadlessEngine;
using enginetest::LogCapture;
using enginetest::RecordingObserver;
using enginetest::TempDir;

namespace {

// Gives each test its own directory and cache. Members are built in the order they are declared
// and destroyed in reverse, so the cache must stay last: it is built from the device, assets and
// reader above it, and goes before them.
class PutOffDecoding : public ::testing::Test {
protected:
    PutOffDecoding() : capture(observer), assets(dir.path()), cache(device, assets, reader) {}

    TempDir dir;
    RecordingObserver observer;
    LogCapture capture;
    backend::headless::RenderDevice device{Size(64, 64)};
    Assets assets;
    backend::sdl::ImageReader reader;
    ImageCache cache;
};

// Asking a pending texture for its device texture finishes its decoding, so this helper also
// changes state: isPending() is false afterwards. The cast holds only for textures made by the
// headless device.
std::vector<int> firstPixel(const Texture& t) {
    const auto& rgba = static_cast<const backend::headless::PixelTexture*>(t.device())->image().rgba;
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// JPEG has no alpha, hence 24-bit RGB. A failed ASSERT leaves only this helper, and the calling
// test goes on.
void writeSolidJpeg(const std::string& path, int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

} // namespace

TEST_F(PutOffDecoding, TheSizeIsThereAtOnceAndThePixelsWhenFirstAskedFor) {
    enginetest::writeSolidPng(dir.file("wide.png"), 6, 3, {10, 20, 30, 255});
    auto texture = cache.load("wide.png");
    EXPECT_EQ(texture->width(), 6);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_TRUE(texture->isPending());
    EXPECT_EQ(cache.pendingCount(), 1u);
    // Reading the pixel is what forces the decoding here; nothing has advanced the decoder before
    // it.
    EXPECT_EQ(firstPixel(*texture), (std::vector<int>{10, 20, 30, 255}));
    EXPECT_FALSE(texture->isPending());
    EXPECT_FALSE(texture->isPlaceholder());
    EXPECT_EQ(cache.pendingCount(), 0u);
    EXPECT_EQ(cache.decodeCount(), 1u);
    EXPECT_TRUE(observer.logs.empty());
}

TEST_F(PutOffDecoding, HeadersOfPngAndJpegGiveTheirSizesAndOtherFilesNone) {
    enginetest::writeSolidPng(dir.file("a.png"), 17, 5, {0, 0, 0, 255});
    writeSolidJpeg(dir.file("b.jpg"), 31, 12);
    // The name says PNG but the content does not, so a size must come from the bytes and not the
    // extension.
    enginetest::writeFile(dir.file("c.png"), "not a picture at all, just words");
    // Only the JPEG start and end markers, with no frame header between them to hold a size.
    enginetest::writeFile(dir.file("d.jpg"), std::string("\xff\xd8\xff\xd9", 4));
    EXPECT_EQ(imageFileSize(dir.file("a.png")), (std::pair{17, 5}));
    EXPECT_EQ(imageFileSize(dir.file("b.jpg")), (std::pair{31, 12}));
    EXPECT_EQ(imageFileSize(dir.file("c.png")), std::nullopt);
    EXPECT_EQ(imageFileSize(dir.file("d.jpg")), std::nullopt);
    EXPECT_EQ(imageFileSize(dir.file("missing.png")), std::nullopt);

    auto jpeg = cache.load("b.jpg");
    EXPECT_EQ(jpeg->width(), 31);
    EXPECT_EQ(firstPixel(*jpeg)[3], 255);
    // JPEG is lossy, so the blue is checked against a bound and not for exactly 255.
    EXPECT_GT(firstPixel(*jpeg)[2], 200); // blue, opaque
}

TEST_F(PutOffDecoding, PixelsThatDoNotDecodeBehindAGoodHeaderGiveAPlaceholderAndOneLogLine) {
    enginetest::writeSolidPng(dir.file("cut.png"), 40, 30, {1, 2, 3, 255});
    // A PNG's signature takes 8 bytes and its IHDR chunk 25, so 40 bytes keep the whole header and
    // 7 bytes of what follows: the size can be read, the pixels cannot.
    std::filesystem::resize_file(dir.file("cut.png"), 40); // the header, and a little
    auto texture = cache.load("cut.png");
    EXPECT_EQ(texture->width(), 40) << "the header's size, as it is known before decoding";
    EXPECT_TRUE(observer.logs.empty());
    // The log is still empty just before this, as the failure is unknown until the decoding is
    // tried. Asking for the placeholder state must settle that first.
    EXPECT_TRUE(texture->isPlaceholder());
    EXPECT_EQ(firstPixel(*texture), (std::vector<int>{255, 0, 255, 255}));
    EXPECT_EQ(observer.logsContaining("cut.png"), 1);
    // A texture that has failed must not be tried and logged a second time.
    cache.advanceDecoding(1);
    EXPECT_EQ(observer.logs.size(), 1u);
}

TEST_F(PutOffDecoding, AdvancingAllTheWayHandsEveryImageToTheDevice) {
    std::vector<std::shared_ptr<Texture>> held;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "img" + std::to_string(i) + ".png";
        // The widths run from 50 to 57, so the files differ though their colour is the same.
        enginetest::writeSolidPng(dir.file(name), 50 + i, 20, {0, 255, 0, 255});
        held.push_back(cache.load(name));
    }
    EXPECT_EQ(cache.pendingCount(), 8u);
    cache.advanceDecoding(1);
    // The last share may still be on the decoder's thread after the longest
    // wait; what is done is handed over, and drawing finishes the rest.
    for (const auto& texture : held)
        EXPECT_EQ(firstPixel(*texture), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(cache.pendingCount(), 0u);
}

TEST_F(PutOffDecoding, ImagesStayForTheScreenChangesKeptAndGoAfter) {
    enginetest::writeSolidPng(dir.file("shared.png"), 4, 4, {9, 9, 9, 255});
    // The returned pointer is dropped at once, so from here only the cache keeps the image.
    cache.load("shared.png");
    cache.purgeStale(2);
    cache.purgeStale(2);
    EXPECT_EQ(cache.textureCount(), 1u) << "kept two screen changes after it was last loaded";
    // Without this load the next purge would be the third since the first load and would release
    // the image. The load starts the count again, and the decode count of 1 shows that it reused
    // the pixels.
    cache.load("shared.png"); // loaded again: kept two more
    cache.purgeStale(2);
    cache.purgeStale(2);
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(cache.decodeCount(), 1u);
    cache.purgeStale(2);
    EXPECT_EQ(cache.textureCount(), 0u);
    auto held = cache.load("shared.png");
    EXPECT_EQ(cache.decodeCount(), 2u);
    // Five purges are well past the two allowed, so only the pointer in held can be keeping the
    // texture.
    for (int i = 0; i < 5; ++i)
        cache.purgeStale(2);
    EXPECT_EQ(cache.textureCount(), 1u) << "what a node holds is never released";
    held.reset();
    cache.purgeUnused();
    EXPECT_EQ(cache.textureCount(), 0u);
}

namespace {

// The number of images is static because makeScene builds the screen before a test could set a
// member on it. Set it, and write the files, before making the scene.
struct Screen : Layer {
    static inline int images = 0;
    bool build() override {
        if (!Layer::build()) return false;
        for (int i = 0; i < images; ++i)
            addChild(Sprite::create("img" + std::to_string(i) + ".png"));
        return true;
    }
};

} // namespace

TEST(PutOffDecodingUnderAFade, TheNewScreensImagesAreReadyWhenItFirstShows) {
    TempDir dir;
    Screen::images = 12;
    for (int i = 0; i < Screen::images; ++i)
        enginetest::writeSolidPng(dir.file("img" + std::to_string(i) + ".png"), 300, 200, {0, 0, 255, 255});
    HeadlessEngine engine(dir.path());
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Layer>("Before"));
    d.frame(kTicksPerFrame);
    // Making the scene runs build(), which loads the twelve images, so all of them are pending
    // before the fade's first frame.
    d.changeScreen(Layer::makeScene<Screen>("After"), 1.0f);
    EXPECT_EQ(d.images().pendingCount(), 12u);
    // A one-second fade is 60 frames of 1/60 s and changes screens halfway, at frame 30. The
    // decoding therefore has those 30 frames to finish in.
    for (int frame = 1; frame <= 30; ++frame)
        d.frame(kTicksPerFrame);
    // Frame 30 is the first to show the new screen.
    EXPECT_EQ(d.images().pendingCount(), 0u);
    EXPECT_EQ(d.images().decodeCount(), 12u);
    const DrawList& list = d.buildDrawList();
    // Each sprite has a texture of its own, so no two can share a batch.
    ASSERT_EQ(list.batches().size(), 12u); // twelve images, darkened by the fade
    for (std::size_t i = 0; i < list.batches().size(); ++i)
        EXPECT_NE(list.batches()[i].texture, nullptr);
}

TEST(LabelRenders, LabelsOfTheSameTextShareOneRenderingWhileOneOfThemLives) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("fonts"));
    std::error_code ec;
    // With an error code given, copy_file returns false for a missing font instead of throwing,
    // and the test is skipped.
    if (!std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                    dir.file("fonts/arial.ttf"), ec))
        GTEST_SKIP() << "no TrueType font on this machine";
    HeadlessEngine engine(dir.path());
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Layer>("Labels"));
    Layer* layer = d.runningLayer();
    LabelRenders& renders = d.labelRenders();

    Label* first = layer->addChild(Label::create("-5", "fonts/arial.ttf", 30));
    for (int i = 0; i < 99; ++i)
        layer->addChild(Label::create("-5", "fonts/arial.ttf", 30));
    EXPECT_EQ(renders.renderCount(), 1u);
    // Another size or another text needs its own rendering, so these two labels raise the count
    // from 1 to 3.
    layer->addChild(Label::create("-5", "fonts/arial.ttf", 35));
    layer->addChild(Label::create("+10", "fonts/arial.ttf", 30));
    EXPECT_EQ(renders.renderCount(), 3u);
    const Size size = first->contentSize();
    EXPECT_GT(size.width, 0);
    first->setText("-10");
    EXPECT_EQ(renders.renderCount(), 4u);
    first->setText("-5"); // the other 99 still show it
    EXPECT_EQ(renders.renderCount(), 4u);
    EXPECT_EQ(first->contentSize(), size);
    // The label's own count rises even when the rendering is shared: once for the first "-5", once
    // for "-10" and once for the return to "-5", while the shared count stays at 4.
    EXPECT_EQ(first->renderCount(), 3);
}
