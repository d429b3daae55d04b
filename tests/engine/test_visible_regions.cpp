// A mostly see-through picture is drawn as quads over its visible parts
// alone: which parts they are (every visible pixel inside one, the
// transparent rest left out in whole tiles, a margin kept for filtering),
// when it is not worth it, and that the picture looks exactly the same.
#include "engine/DrawList.h"
#include "engine/ImageCache.h"
#include "engine/Layer.h"
#include "engine/Limits.h"
#include "engine/Sprite.h"
#include "engine/VisibleRegions.h"
#include "tests/engine/EngineFixture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace engine;
using enginetest::HeadlessEngine;
using enginetest::TempDir;

namespace {

Image picture(int w, int h, const std::function<std::uint8_t(int x, int y)>& alpha) {
    Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = 90;
            p[3] = alpha(x, y);
        }
    return image;
}

// Bars a player sees through, their edges soft: the line-up's kind.
std::uint8_t bars(int x, int y) {
    const int across = x % 100;
    if (y >= 200 && y < 230) return 255;
    if (across < 20) return 255;
    if (across < 24) return static_cast<std::uint8_t>(200 - 40 * (across - 20));
    return 0;
}

struct Case {
    const char* name;
    int width, height;
    std::uint8_t (*alpha)(int x, int y);
    bool split; // drawn in parts rather than whole
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class VisibleRegionsOf : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(VisibleRegionsOf, EveryVisiblePixelLiesInAPartAndTheTransparentRestIsLeftOut) {
    const Case& c = GetParam();
    const Image image = picture(c.width, c.height, c.alpha);
    const std::vector<PixelRect> regions = visibleRegions(image);
    ASSERT_EQ(!regions.empty(), c.split);
    if (!c.split) return;
    std::vector<int> cover(static_cast<std::size_t>(c.width) * c.height, 0);
    long long area = 0;
    for (const PixelRect& r : regions) {
        ASSERT_GE(r.x, 0);
        ASSERT_GE(r.y, 0);
        ASSERT_LE(r.x + r.width, c.width);
        ASSERT_LE(r.y + r.height, c.height);
        area += static_cast<long long>(r.width) * r.height;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                ++cover[static_cast<std::size_t>(y) * c.width + x];
    }
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int n = cover[static_cast<std::size_t>(y) * c.width + x];
            ASSERT_LE(n, 1) << "parts overlap at " << x << ", " << y;
            // Filtering reads a pixel's neighbours: a visible pixel's ring is drawn too.
            if (c.alpha(x, y) == 0) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= c.width || ny >= c.height) continue;
                    ASSERT_EQ(cover[static_cast<std::size_t>(ny) * c.width + nx], 1)
                        << "the pixel at " << nx << ", " << ny << " beside a visible one is left out";
                }
        }
    EXPECT_LE(area * 4, static_cast<long long>(c.width) * c.height * 3) << "at least a quarter is saved";
    EXPECT_LE(regions.size(), static_cast<std::size_t>(kMostVisibleRegions));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, VisibleRegionsOf,
    ::testing::Values(
        Case{"Bars", 600, 400, bars, true},
        // A spot on a tile's corner: the tiles round it are drawn too.
        Case{"OneSpotOnATileCorner", 512, 512,
             [](int x, int y) -> std::uint8_t {
                 return x >= 159 && x <= 160 && y >= 159 && y <= 160 ? 255 : 0;
             },
             true},
        // An edge of the picture that is not a whole tile.
        Case{"SpotsInAPartTile", 300, 300,
             [](int x, int y) -> std::uint8_t { return (x > 290 && y > 290) || (x < 3 && y < 3) ? 128 : 0; },
             true},
        Case{"Opaque", 512, 512, [](int, int) -> std::uint8_t { return 255; }, false},
        // A veil: faint, but everywhere.
        Case{"FaintEverywhere", 512, 512, [](int, int) -> std::uint8_t { return 1; }, false},
        Case{"NothingShows", 512, 512, [](int, int) -> std::uint8_t { return 0; }, false},
        // Too little to gain: most tiles hold something.
        Case{"MostlyVisible", 512, 512, [](int x, int) -> std::uint8_t { return x < 420 ? 255 : 0; }, false},
        // Too small to be worth more quads.
        Case{"Small", 200, 200, [](int x, int) -> std::uint8_t { return x < 20 ? 255 : 0; }, false},
        // Dots in every other tile: more parts than a draw should take.
        Case{"ScatteredDots", 1024, 1024,
             [](int x, int y) -> std::uint8_t { return x % 64 == 8 && y % 64 == 8 ? 255 : 0; }, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

namespace {

// The picture drawn whole, as a sprite was drawn before it had parts.
class WholePicture : public Node {
public:
    explicit WholePicture(std::shared_ptr<Texture> texture) : texture_(std::move(texture)) {
        setContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
    }
    void draw(DrawList& list, const Transform& toWorld, float parentOpacity) override {
        list.addQuad(texture_->device(), BlendMode::Blend, toWorld, contentSize().width, contentSize().height,
                     0, 0, 1, 1, color(), drawnAlpha(opacity(), parentOpacity));
    }

private:
    std::shared_ptr<Texture> texture_;
};

void writePng(const std::string& path, const Image& image) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

} // namespace

namespace {

struct Placing {
    const char* name;
    float x, y, rotation, scaleX, scaleY;
    bool inParts;
};

void PrintTo(const Placing& p, std::ostream* os) { *os << p.name; }

class PictureInParts : public ::testing::TestWithParam<Placing> {};

// The view's pixels of a snapshot, as bytes.
std::vector<std::uint8_t> pixelsOf(const std::string& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::vector<std::uint8_t> out;
    for (int y = 0; s && y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + s->w * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

} // namespace

// Half transparent over a background: drawn in parts where it lands one
// texel a pixel, and then giving the very pixels the whole picture gives;
// turned or scaled, drawn whole, as SDL's software renderer would show the
// seams of parts resampled one by one.
TEST_P(PictureInParts, LooksExactlyAsDrawnWhole) {
    const Placing& p = GetParam();
    TempDir dir;
    writePng(dir.file("bars.png"), picture(600, 400, bars));
    enginetest::writeSolidPng(dir.file("wall.png"), 8, 8, {40, 60, 200, 255});
    HeadlessEngine engine(dir.path(), Size(640, 480));

    auto shot = [&](bool whole, const std::string& png, std::size_t* quads) {
        engine.stage->start(Layer::makeScene<Layer>("Test"));
        Layer* layer = engine.stage->runningLayer();
        auto* wall = layer->addChild(Sprite::create("wall.png"));
        wall->setAnchor({0, 0});
        wall->setScale(640.0f / 8, 480.0f / 8);
        const std::shared_ptr<Texture> texture = engine.stage->images().load("bars.png");
        Node* bars = whole ? layer->addChild(std::make_unique<WholePicture>(texture))
                           : static_cast<Node*>(layer->addChild(Sprite::create("bars.png")));
        bars->setPosition({p.x, p.y});
        bars->setRotation(p.rotation);
        bars->setScale(p.scaleX, p.scaleY);
        bars->setOpacity(220);
        engine.stage->frame(kTicksPerFrame);
        *quads = engine.stage->buildDrawList().vertices().size() / 4;
        ASSERT_TRUE(engine.stage->snapshot(png));
    };
    std::size_t partQuads = 0, wholeQuads = 0;
    ASSERT_NO_FATAL_FAILURE(shot(false, dir.file("parts.png"), &partQuads));
    ASSERT_NO_FATAL_FAILURE(shot(true, dir.file("whole.png"), &wholeQuads));
    EXPECT_EQ(wholeQuads, 2u);
    if (p.inParts)
        EXPECT_GT(partQuads, 2u) << "the bars were drawn whole";
    else
        EXPECT_EQ(partQuads, 2u) << "the bars were drawn in parts";

    const std::vector<std::uint8_t> a = pixelsOf(dir.file("parts.png")), b = pixelsOf(dir.file("whole.png"));
    ASSERT_EQ(a.size(), 640u * 480 * 4);
    ASSERT_EQ(a.size(), b.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differing += a[i] != b[i];
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Placings, PictureInParts,
                         ::testing::Values(Placing{"OneToOne", 320, 240, 0, 1, 1, true},
                                           Placing{"OneToOneOffThePixelGrid", 320.5f, 240.25f, 0, 1, 1, true},
                                           Placing{"PartlyOffTheView", 40, 400, 0, 1, 1, true},
                                           Placing{"Turned", 320, 240, 23, 1, 1, false},
                                           Placing{"Scaled", 320, 240, 0, 0.83f, 0.91f, false},
                                           Placing{"Mirrored", 320, 240, 0, -1, 1, false}),
                         [](const ::testing::TestParamInfo<Placing>& info) {
                             return std::string(info.param.name);
                         });
