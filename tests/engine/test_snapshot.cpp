// Headless snapshots: the frame's draw list through SDL's software renderer
// into a PNG of the view's size, blend modes included.
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;
using enginetest::HeadlessEngine;
using enginetest::TempDir;

namespace {

::testing::AssertionResult near(SDL_Color got, SDL_Color want) {
    // Each channel may be off by two either way, because blending and scaling round to whole 8-bit
    // values. A result of 127 where 128 is wanted passes, 125 does not.
    auto close = [](int a, int b) { return std::abs(a - b) <= 2; };
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) && close(got.a, want.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ", " << int(got.a) << "), want (" << int(want.r) << ", "
                                         << int(want.g) << ", " << int(want.b) << ", " << int(want.a) << ")";
}

} // namespace

TEST(Snapshot, AFullScreenRedSpriteGivesARedPngOfTheViewSize) {
    TempDir dir;
    enginetest::writeSolidPng(dir.file("red.png"), 8, 8, {255, 0, 0, 255});
    HeadlessEngine engine(dir.path(), Size(320, 200));
    engine.stage->start(Layer::makeScene<Layer>("Test"));
    auto* sprite = engine.stage->runningLayer()->addChild(Sprite::create("red.png"));
    // With the anchor in the corner the sprite grows away from its position, not around it, so the
    // scale below can cover the view exactly: 8 x 40 = 320 across and 8 x 25 = 200 up.
    sprite->setAnchor({0, 0});
    sprite->setScale(320.0f / 8, 200.0f / 8);
    engine.stage->frame(kTicksPerFrame);

    const std::string png = dir.file("shot.png");
    ASSERT_TRUE(engine.stage->snapshot(png));
    int width = 0, height = 0;
    // This first read also fills in the picture's size. The assertion after it stops the test when
    // the file can't be read, so the corner reads further down may dereference their results
    // directly.
    auto centre = enginetest::pixelOf(png, 160, 100, &width, &height);
    ASSERT_TRUE(centre);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_TRUE(near(*centre, {255, 0, 0, 255}));
    EXPECT_TRUE(near(*enginetest::pixelOf(png, 0, 0), {255, 0, 0, 255}));
    // Pixels (0, 0) and (319, 199) are opposite corners, so a sprite that is shifted or a pixel
    // short shows up here even though the centre is red.
    EXPECT_TRUE(near(*enginetest::pixelOf(png, 319, 199), {255, 0, 0, 255}));
}

TEST(Snapshot, BlendModesMapOntoSdls) {
    struct Case {
        BlendMode mode;
        SDL_Color expected; // half-transparent green over opaque red
    };
    // Worked out for a source of (0, 255, 0) at alpha 128 over (255, 0, 0) at 255. Blend weighs
    // the two by 128 and 127 out of 255, giving green 128 and red 127. Add keeps red whole and
    // adds green 128. Mod multiplies channel by channel, and as each colour channel is zero on one
    // side the result is black. None writes the source over the target, its alpha of 128 included.
    const Case cases[] = {
        {BlendMode::Blend, {127, 128, 0, 255}},
        {BlendMode::Add, {255, 128, 0, 255}},
        {BlendMode::Mod, {0, 0, 0, 255}},
        {BlendMode::None, {0, 255, 0, 128}},
    };
    TempDir dir;
    backend::headless::RenderDevice device(Size(16, 16));
    // One texel is enough, since the quads stretch it over the whole 16 x 16 view and no
    // neighbouring colour can mix in.
    Image red{1, 1, {255, 0, 0, 255}};
    Image green{1, 1, {0, 255, 0, 255}};
    auto redTexture = device.createTexture(red);
    auto greenTexture = device.createTexture(green);
    for (const auto& c : cases) {
        DrawList list;
        list.setViewHeight(16);
        // The ground is laid with Blend at full opacity in each case, so only the second quad
        // depends on the mode under test.
        list.addQuad(redTexture.get(), BlendMode::Blend, Transform{}, 16, 16, 0, 0, 1, 1, Color::WHITE, 255);
        list.addQuad(greenTexture.get(), c.mode, Transform{}, 16, 16, 0, 0, 1, 1, Color::WHITE, 128);
        const std::string png = dir.file("blend.png");
        // Each case writes over the same file, so the snapshot must succeed before the pixel is
        // read; otherwise the picture of the case before would be judged.
        ASSERT_TRUE(device.snapshot(list, png));
        EXPECT_TRUE(near(*enginetest::pixelOf(png, 8, 8), c.expected)) << static_cast<int>(c.mode);
    }
}

TEST(Snapshot, UntexturedQuadsAreSolidColourAndTheRestIsBlack) {
    TempDir dir;
    backend::headless::RenderDevice device(Size(20, 10));
    // The quad fills x from 0 to 10 of a view 20 wide. Pixel 4 lies well inside it and pixel 15
    // well outside, where the untouched ground must be black and opaque, not transparent.
    DrawList list;
    list.setViewHeight(10);
    // The left half, in screen coordinates (origin bottom-left).
    list.addQuad(nullptr, BlendMode::Blend, Transform{}, 10, 10, 0, 0, 1, 1, Color::YELLOW, 255);
    const std::string png = dir.file("solid.png");
    ASSERT_TRUE(device.snapshot(list, png));
    EXPECT_TRUE(near(*enginetest::pixelOf(png, 4, 5), {255, 255, 0, 255}));
    EXPECT_TRUE(near(*enginetest::pixelOf(png, 15, 5), {0, 0, 0, 255}));
}

TEST(Snapshot, AnUnwritablePathFailsWithOneLogLine) {
    // The capture is built on the observer, so the observer has to be declared first; it is then
    // also destroyed last.
    enginetest::RecordingObserver observer;
    enginetest::LogCapture capture(observer);
    backend::headless::RenderDevice device(Size(4, 4));
    // An empty draw list is enough here, as the test is about writing the file: the folder doesn't
    // exist, and the path must turn up in exactly one log line.
    EXPECT_FALSE(device.snapshot(DrawList{}, "/nonexistent-folder/shot.png"));
    EXPECT_EQ(observer.logsContaining("/nonexistent-folder/shot.png"), 1);
}

// Large textured quads, turned and mirrored, come out texel-true: SDL's
// software triangle texturing smears or misreads such quads in some
// orientations, which the real screens showed as a band of the loading
// picture shifted sideways.
TEST(Snapshot, TurnedAndMirroredQuadsShowTheRightTexels) {
    struct Case {
        const char* name;
        Transform transform;  // node space (y up) into the view
        bool alongRows;       // sample left to right, else top to bottom
        const char* expected; // the four colour columns as seen
    };
    const float n = 256;
    // The six numbers give x' = a*x + c*y + tx and y' = b*x + d*y + ty. A mirrored or turned quad
    // lands at negative coordinates, so the shift by n brings it back into view. For the quarter
    // turn x' = y and y' = 256 - x: the red column at x = 0 goes to the top edge, so the colours
    // read RGBW from top to bottom. Mirroring top to bottom leaves the order of the columns as it
    // was.
    const Case cases[] = {
        {"upright", {1, 0, 0, 1, 0, 0}, true, "RGBW"},
        {"mirrored left to right", {-1, 0, 0, 1, n, 0}, true, "WBGR"},
        {"mirrored top to bottom", {1, 0, 0, -1, 0, n}, true, "RGBW"},
        {"half a turn", {-1, 0, 0, -1, n, n}, true, "WBGR"},
        {"a quarter turn clockwise", {0, -1, 1, 0, 0, n}, false, "RGBW"},
    };
    TempDir dir;
    backend::headless::RenderDevice device(Size(n, n));
    Image columns{static_cast<int>(n), static_cast<int>(n), {}};
    const std::uint8_t colours[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // Integer division makes four bands of 64 pixels: x = 63 gives 63 * 4 / 256 = 0, red, and x =
    // 64 gives 1, green. Rows are appended from the top, four bytes a pixel.
    for (int y = 0; y < columns.height; ++y)
        for (int x = 0; x < columns.width; ++x)
            columns.rgba.insert(columns.rgba.end(), colours[x * 4 / columns.width],
                                colours[x * 4 / columns.width] + 4);
    auto texture = device.createTexture(columns);
    for (const auto& c : cases) {
        DrawList list;
        list.setViewHeight(n);
        list.addQuad(texture.get(), BlendMode::Blend, c.transform, n, n, 0, 0, 1, 1, Color::WHITE, 255);
        const std::string png = dir.file("turned.png");
        ASSERT_TRUE(device.snapshot(list, png)) << c.name;
        std::string seen;
        for (int k = 0; k < 4; ++k) {
            // The samples at 32, 96, 160 and 224 are the middles of the bands, away from the edges
            // where neighbouring colours may mix.
            const int along = 32 + 64 * k;
            auto p =
                c.alongRows ? enginetest::pixelOf(png, along, 128) : enginetest::pixelOf(png, 128, along);
            // White has to be tested first, because it would pass the test for red as well. A
            // pixel with no strong channel becomes a dot, so a gap shows in the failure message at
            // its place.
            seen += p->r > 200 && p->g > 200 ? 'W'
                    : p->r > 200             ? 'R'
                    : p->g > 200             ? 'G'
                    : p->b > 200             ? 'B'
                                             : '.';
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}
