// The image cache: each file decoded once while used, a magenta
// placeholder and one log line for what cannot be loaded, purgeUnused
// releasing what no node holds, and the checks of a file made before any
// platform's reader sees it.
#include "backends/headless/HeadlessRenderDevice.h"
#include "backends/sdlcommon/SdlImageReader.h"
#include "engine/Assets.h"
#include "engine/ImageCache.h"
#include "engine/ImageReader.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/CraftedFiles.h"
#include "tests/support/Harness.h"

#include "engine/Limits.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

using namespace engine;
using enginetest::LogCapture;
using enginetest::RecordingObserver;
using enginetest::TempDir;

namespace {

class ImageCacheTest : public ::testing::Test {
protected:
    ImageCacheTest() : capture(observer), assets(dir.path()), cache(device, assets, reader) {}

    TempDir dir;
    RecordingObserver observer;
    LogCapture capture;
    backend::headless::RenderDevice device{Size(64, 64)};
    Assets assets;
    backend::sdl::ImageReader reader;
    ImageCache cache;
};

// Decodes nothing: what the cache takes on is told by the headers alone.
class NoPixelsReader : public ImageReader {
public:
    std::optional<Image> decode(std::FILE*, ImageFormat, std::string* error) override {
        *error = "not decoded here";
        return std::nullopt;
    }
    void endThread() override {}
};

// The cast is unchecked, so this holds only for textures made through the headless device, as the
// fixture's cache does. The texture must stay alive while the result is in use.
const Image& pixelsOf(const Texture& t) {
    return static_cast<const backend::headless::PixelTexture*>(t.device())->image();
}

} // namespace

TEST_F(ImageCacheTest, EachFileIsDecodedOnce) {
    enginetest::writeSolidPng(dir.file("bg.png"), 6, 3, {10, 20, 30, 255});
    auto first = cache.load("bg.png");
    auto second = cache.load("bg.png");
    // This compares pointers: the second load returns the very same texture, not an equal copy.
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.decodeCount(), 1u);
    EXPECT_FALSE(first->isPlaceholder());
    EXPECT_EQ(first->width(), 6);
    EXPECT_EQ(first->height(), 3);
    const Image& image = pixelsOf(*first);
    // The first four bytes are the first pixel in the order red, green, blue, alpha, and as ints
    // they compare with plain numbers.
    EXPECT_EQ((std::vector<int>(image.rgba.begin(), image.rgba.begin() + 4)),
              (std::vector<int>{10, 20, 30, 255}));
    EXPECT_TRUE(observer.logs.empty());
}

// Pictures decoded before the cache existed (at launch, while the view's
// renderer starts) are the cache's own once it takes them over: decoded once,
// of their size, the right pixels. The early start says nothing about a file
// it cannot decode; the cache's own load says what it always says.
TEST_F(ImageCacheTest, PicturesDecodedEarlyAreTakenOverWithoutAWord) {
    enginetest::writeSolidPng(dir.file("bg.png"), 6, 3, {10, 20, 30, 255});
    enginetest::writeFile(dir.file("garbage.png"), "this is not a picture");
    EarlyImages early(assets, reader);
    for (const char* file : {"bg.png", "bg.png", "missing.png", "garbage.png", "../outside.png", ""})
        early.prepare(file);
    EXPECT_EQ(early.size(), 1u);
    EXPECT_TRUE(observer.logs.empty());

    cache.adopt(std::move(early));
    EXPECT_EQ(cache.decodeCount(), 1u);
    auto bg = cache.load("bg.png");
    EXPECT_EQ(cache.decodeCount(), 1u);
    EXPECT_EQ(bg->width(), 6);
    EXPECT_EQ(bg->height(), 3);
    EXPECT_FALSE(bg->isPlaceholder());
    EXPECT_EQ(pixelsOf(*bg).rgba[2], 30);
    EXPECT_TRUE(observer.logs.empty());
    EXPECT_TRUE(cache.load("missing.png")->isPlaceholder());
    EXPECT_EQ(observer.logsContaining("cannot load image \"missing.png\""), 1);
}

// A cache that already decodes on a thread of its own finishes the early
// pictures at once; a file it holds already keeps its own texture.
TEST_F(ImageCacheTest, ACacheThatDecodesAlreadyFinishesEarlyPicturesAndKeepsItsOwn) {
    enginetest::writeSolidPng(dir.file("a.png"), 2, 2, {1, 2, 3, 255});
    enginetest::writeSolidPng(dir.file("b.png"), 4, 4, {4, 5, 6, 255});
    auto a = cache.load("a.png");
    EarlyImages early(assets, reader);
    early.prepare("a.png");
    early.prepare("b.png");
    cache.adopt(std::move(early));
    EXPECT_EQ(cache.load("a.png"), a);
    auto b = cache.load("b.png");
    EXPECT_FALSE(b->isPending());
    EXPECT_EQ(pixelsOf(*b).rgba[0], 4);
    EXPECT_EQ(cache.decodeCount(), 2u);
}

TEST_F(ImageCacheTest, WhatCannotBeLoadedIsAMagentaSquareAndOneLogLine) {
    enginetest::writeFile(dir.file("garbage.png"), "this is not a picture");
    enginetest::writeFile(dir.file("empty.png"), "");
    // Absent files, undecodable files and names that leave the folder all end the same way, so a
    // caller never has to tell them apart. The last name may well exist on the machine and is
    // still refused.
    for (const char* file : {"missing.png", "garbage.png", "empty.png", "../outside.png", "/etc/hostname"}) {
        observer.logs.clear();
        auto texture = cache.load(file);
        // The placeholder is cached under the name like a real picture. The second load therefore
        // returns it without another attempt, which keeps the log at one line.
        auto again = cache.load(file);
        ASSERT_NE(texture, nullptr) << file;
        EXPECT_EQ(texture, again) << file;
        EXPECT_TRUE(texture->isPlaceholder()) << file;
        EXPECT_EQ(texture->width(), 64) << file;
        EXPECT_EQ(texture->height(), 64) << file;
        // A placeholder still carries the name that was asked for.
        EXPECT_EQ(texture->file(), file);
        const Image& image = pixelsOf(*texture);
        EXPECT_EQ((std::vector<int>(image.rgba.begin(), image.rgba.begin() + 4)),
                  (std::vector<int>{255, 0, 255, 255}));
        EXPECT_EQ(observer.logs.size(), 1u) << file;
        EXPECT_EQ(observer.logsContaining(file), 1) << file;
    }
}

TEST_F(ImageCacheTest, ALogLineSaysWhatStandsInPlaceOfAFileAndCutsALongName) {
    // A folder, a FIFO or a link to a device where a picture should be was
    // "no such file"; a name of 100,000 characters filled the line and cut
    // off the reason.
    std::filesystem::create_directory(dir.file("folder.png"));
    ASSERT_EQ(mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.png"));
    const std::string longName = std::string(100000, 'x') + ".png";
    const std::pair<std::string, const char*> cases[] = {
        {"folder.png", "not a regular file"}, {"fifo.png", "not a regular file"},
        {"zero.png", "not a regular file"},   {"missing.png", "no such file"},
        {longName, "no such file"},
    };
    for (const auto& [file, says] : cases) {
        SCOPED_TRACE(file.substr(0, 20));
        observer.logs.clear();
        EXPECT_TRUE(cache.load(file)->isPlaceholder());
        ASSERT_EQ(observer.logs.size(), 1u);
        const std::string& line = observer.logs.front().second;
        EXPECT_NE(line.find(says), std::string::npos) << line.substr(0, 300);
        EXPECT_NE(line.find(file.substr(0, 40)), std::string::npos) << line.substr(0, 300);
        EXPECT_LT(line.size(), 400u);
    }
}

TEST_F(ImageCacheTest, PicturesBeyondTheCachesBudgetArePlaceholdersWithOneLineEach) {
    // Headers of 4096 x 4096 pixels: every picture of the game replaced by
    // one of them (65 KB each) took the cache to 8.8 GB.
    std::string big = bwtest::readFile(
        (enginetest::writeSolidPng(dir.file("seed.png"), 4, 4, {1, 2, 3, 255}), dir.file("seed.png")));
    for (int side : {16, 20}) {
        big[side] = 0, big[side + 1] = 0, big[side + 2] = 0x10, big[side + 3] = 0;
    }
    NoPixelsReader noPixels;
    ImageCache budgeted(device, assets, noPixels);
    const std::size_t files = kImageCacheBudgetPixels / (4096u * 4096u) + 4;
    std::vector<std::shared_ptr<Texture>> held;
    for (std::size_t i = 0; i < files; ++i) {
        const std::string file = "big" + std::to_string(i) + ".png";
        enginetest::writeFile(dir.file(file), big);
        held.push_back(budgeted.load(file));
        EXPECT_LE(budgeted.pixelCount(), kImageCacheBudgetPixels) << file;
    }
    // Within the budget a picture waits for its pixels; beyond it, it is
    // the placeholder at once.
    EXPECT_EQ(held.front()->width(), 4096);
    EXPECT_TRUE(held.front()->isPending());
    EXPECT_EQ(held.back()->width(), 64);
    EXPECT_FALSE(held.back()->isPending());
    const int refused = observer.logsContaining("budget");
    EXPECT_GE(refused, 4);
    EXPECT_EQ(static_cast<std::size_t>(refused), observer.logs.size());
    // What is given back makes room again.
    held.clear();
    budgeted.purgeUnused();
    observer.logs.clear();
    EXPECT_EQ(budgeted.load("big0.png")->width(), 4096);
    EXPECT_TRUE(observer.logs.empty());
}

TEST_F(ImageCacheTest, PurgeReleasesOnlyWhatNothingElseHolds) {
    enginetest::writeSolidPng(dir.file("a.png"), 2, 2, {255, 0, 0, 255});
    enginetest::writeSolidPng(dir.file("b.png"), 2, 2, {0, 255, 0, 255});
    auto held = cache.load("a.png");
    // The returned pointers of this load and the next are dropped at once, so only the cache holds
    // b.png and the placeholder for missing.png. Both count as textures until the purge, which
    // leaves only a.png.
    cache.load("b.png");
    cache.load("missing.png");
    EXPECT_EQ(cache.textureCount(), 3u);
    cache.purgeUnused();
    EXPECT_EQ(cache.textureCount(), 1u);
    EXPECT_EQ(cache.load("a.png"), held);
    cache.load("b.png");
    // One decode each for a and b, then one more for b, makes 3. The failed load of missing.png
    // adds nothing to the count.
    EXPECT_EQ(cache.decodeCount(), 3u); // b was decoded again, a was not
}

TEST_F(ImageCacheTest, APictureThatDeclaresAHugeSizeIsRefusedBeforeDecoding) {
    // A PNG whose header claims 60000 x 60000: decoding it would take about
    // 14 GB. It gets the placeholder and one log line instead.
    enginetest::writeSolidPng(dir.file("small.png"), 4, 4, {1, 2, 3, 255});
    std::string bytes;
    {
        std::ifstream in(dir.file("small.png"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A PNG has 8 signature bytes, then a 4-byte length and the 4-byte name IHDR, so the width is
    // at 16 to 19 and the height at 20 to 23. Both need at least 24 bytes.
    ASSERT_GT(bytes.size(), 24u);
    for (int side : {16, 20}) { // the IHDR width and height, big-endian
        // 60000 is 0xEA60, so the four bytes written are 00 00 EA 60, highest first.
        const unsigned v = 60000;
        bytes[side] = char(v >> 24), bytes[side + 1] = char(v >> 16), bytes[side + 2] = char(v >> 8),
        bytes[side + 3] = char(v);
    }
    enginetest::writeFile(dir.file("huge.png"), bytes);
    auto texture = cache.load("huge.png");
    EXPECT_TRUE(texture->isPlaceholder());
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(observer.logsContaining("huge.png"), 1);
}

TEST_F(ImageCacheTest, OnlyPngAndJpegAreDecodedToldByTheirBytesAndOnlyWithinTheLimit) {
    // Pictures of other kinds, a few hundred bytes each, that declare
    // 6000 x 6000 pixels: a general loader would decode them to hundreds of
    // megabytes (the PNG and JPEG limit did not apply to them). Whatever the
    // file's name, only its first bytes tell its kind.
    enginetest::writeSolidPng(dir.file("png-named.jpg"), 5, 3, {10, 20, 30, 255});
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 2, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 255));
        ASSERT_EQ(IMG_SaveJPG(s, dir.file("jpeg-named.png").c_str(), 95), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    const std::string png = bwtest::readFile(dir.file("png-named.jpg"));
    const std::string jpeg = bwtest::readFile(dir.file("jpeg-named.png"));
    struct Case {
        std::string file, bytes;
        int width = 0, height = 0; // 0: refused
    };
    std::vector<Case> cases = {
        {"png-named.jpg", png, 5, 3},
        {"jpeg-named.png", jpeg, 7, 2},
        {"png-header-cut.png", png.substr(0, 20)},
        {"jpeg-header-cut.jpg", jpeg.substr(0, 7)},
        // Without its end: a decoder shows the missing rest grey, and said nothing.
        {"jpeg-cut.jpg", jpeg.substr(0, jpeg.size() - 2)},
        // A decoder goes over the whole picture for each scan: at 4096 a
        // side, a megabyte of such scans took 26 s.
        {"progressive.jpg", bwtest::progressiveJpeg(40, 10), 40, 40},
        {"many-scans.jpg", bwtest::progressiveJpeg(40, 300)},
    };
    for (const bwtest::CraftedImage& picture : bwtest::hugePictures(6000)) {
        cases.push_back({picture.kind + ".png", picture.bytes});
        cases.push_back({picture.kind + ".jpg", picture.bytes});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        enginetest::writeFile(dir.file(c.file), c.bytes);
        observer.logs.clear();
        std::string error;
        // What the decoder's thread does with a file, too.
        const std::optional<Image> decoded = decodeImageFile(reader, dir.file(c.file), &error);
        auto texture = cache.load(c.file);
        EXPECT_EQ(cache.load(c.file), texture);
        if (c.width == 0) {
            EXPECT_EQ(decoded, std::nullopt);
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(texture->isPlaceholder());
            EXPECT_EQ(texture->width(), 64);
            EXPECT_EQ(pixelsOf(*texture).rgba.size(), 64u * 64u * 4u);
            EXPECT_EQ(observer.logs.size(), 1u);
            EXPECT_EQ(observer.logsContaining(c.file), 1);
        } else {
            ASSERT_TRUE(decoded) << error;
            EXPECT_EQ(decoded->width, c.width);
            EXPECT_FALSE(texture->isPlaceholder());
            EXPECT_EQ(texture->width(), c.width);
            EXPECT_EQ(texture->height(), c.height);
            EXPECT_EQ(pixelsOf(*texture).rgba.size(), static_cast<std::size_t>(c.width * c.height * 4));
            EXPECT_TRUE(observer.logs.empty());
        }
    }
}

namespace {

// A platform's reader that decodes nothing: it notes each file it is given
// and answers with pixels of the size it is told to.
class NotingReader : public ImageReader {
public:
    // The file is left unread and the error untouched, so a refusal in the test below comes from
    // the engine's own checks and not from this reader.
    std::optional<Image> decode(std::FILE*, ImageFormat format, std::string*) override {
        formats.push_back(format);
        Image image;
        image.width = width;
        image.height = height;
        // Every byte is 7, a mark by which the test recognises these pixels in the finished
        // texture.
        image.rgba.assign(static_cast<std::size_t>(width * height * 4), 7);
        return image;
    }
    void endThread() override { ++threadsEnded; }

    std::vector<ImageFormat> formats;
    int width = 0, height = 0;
    // Atomic because endThread() reports the end of a decoding thread, while the test reads the
    // count from its own.
    std::atomic<int> threadsEnded{0};
};

} // namespace

TEST_F(ImageCacheTest, EveryPlatformsReaderIsGivenOnlyFilesThatPassedTheChecks) {
    // The kind told by the first bytes and the size limit are the engine's,
    // so a platform with another reader refuses the same files.
    enginetest::writeSolidPng(dir.file("wide.png"), 5, 3, {10, 20, 30, 255});
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 2, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SaveJPG(s, dir.file("photo.jpg").c_str(), 95), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    const std::string png = bwtest::readFile(dir.file("wide.png"));
    const std::string jpeg = bwtest::readFile(dir.file("photo.jpg"));
    std::string huge = png;
    huge[17] = huge[21] = char(1); // the IHDR's width and height: 65541 x 65539
    struct Case {
        std::string file, bytes;
        int width = 0, height = 0; // what the reader answers with; 0: it is not asked
        ImageFormat format = ImageFormat::Png;
        const char* logged = nullptr; // nothing: decoded into the texture
    };
    std::vector<Case> cases = {
        {"wide.png", png, 5, 3},
        {"photo.jpg", jpeg, 7, 2, ImageFormat::Jpeg},
        {"png-named.jpg", png, 5, 3},
        {"other-size.png", png, 6, 3, ImageFormat::Png, "its pixels do not match its header"},
        {"huge.png", huge, 0, 0, ImageFormat::Png, "more than 4096 a side"},
        {"words.png", "not a picture at all", 0, 0, ImageFormat::Png, "not a PNG or JPEG"},
        {"cut.png", png.substr(0, 20), 0, 0, ImageFormat::Png, "header does not read"},
    };
    for (const bwtest::CraftedImage& picture : bwtest::hugePictures(6000))
        cases.push_back({picture.kind + ".png", picture.bytes, 0, 0, ImageFormat::Png, "not a PNG or JPEG"});
    NotingReader noting;
    {
        ImageCache other(device, assets, noting);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            enginetest::writeFile(dir.file(c.file), c.bytes);
            observer.logs.clear();
            noting.formats.clear();
            noting.width = c.width;
            noting.height = c.height;
            const std::shared_ptr<Texture> texture = other.load(c.file);
            EXPECT_EQ(texture->isPlaceholder(), c.logged != nullptr);
            EXPECT_EQ(noting.formats, c.width > 0 ? std::vector{c.format} : std::vector<ImageFormat>{});
            if (c.logged) {
                EXPECT_EQ(observer.logs.size(), 1u);
                EXPECT_EQ(observer.logsContaining(c.logged), 1);
            } else {
                EXPECT_EQ(texture->width(), c.width);
                EXPECT_EQ(pixelsOf(*texture).rgba[0], 7);
                EXPECT_TRUE(observer.logs.empty());
            }
        }
        EXPECT_EQ(noting.threadsEnded.load(), 0);
    }
    EXPECT_EQ(noting.threadsEnded.load(), 1) << "the decoder's thread ended and told its reader";
}

// The stage keeps an image decoded for five screen changes after the last
// screen that used it, so the loading screen finds its pictures again after
// a case's play, evidence and line-up screens; after that it is released.
TEST(ImageCacheOnTheStage, AnImageOutlivesFiveScreenChangesWithoutItButNotSix) {
    TempDir dir;
    enginetest::writeSolidPng(dir.file("kept.png"), 4, 4, {1, 2, 3, 255});
    enginetest::HeadlessEngine engine(dir.path());
    Stage& stage = *engine.stage;
    // Builds a fresh screen for each change, with or without the picture. The scene owns the
    // layer, and the plain pointer is only used to fill it.
    const auto screen = [](bool withImage) {
        auto scene = std::make_unique<Scene>();
        auto* layer = scene->addChild(std::make_unique<Layer>());
        layer->build();
        if (withImage) layer->addChild(Sprite::create("kept.png"));
        return scene;
    };
    // One complete screen change: 0.1 s is 6 frames, and 12 are run so that the fade is over
    // before the next change starts. A failed ASSERT leaves only this lambda, not the whole test.
    const auto changeTo = [&](bool withImage) {
        stage.changeScreen(screen(withImage), 0.1f);
        for (int f = 0; f < 12; ++f)
            stage.frame(kTicksPerFrame);
        ASSERT_FALSE(stage.isFading());
    };
    stage.start(screen(true));
    stage.frame(kTicksPerFrame);
    EXPECT_EQ(stage.images().decodeCount(), 1u);

    // Five changes without the picture, then a sixth that shows it again: the count stays at 1.
    // That use also starts the counting afresh for the next part.
    for (int i = 0; i < 5; ++i)
        changeTo(false);
    changeTo(true);
    EXPECT_EQ(stage.images().decodeCount(), 1u) << "still kept after five screen changes without it";

    // One change more than before is enough: the sixth without the picture releases it, and
    // showing it again costs the second decode.
    for (int i = 0; i < 6; ++i)
        changeTo(false);
    changeTo(true);
    EXPECT_EQ(stage.images().decodeCount(), 2u) << "released on the sixth, so decoded again";
}
