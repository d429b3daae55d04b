// Fonts and the labels' rendered texts: a font opened once for each file
// and size, a missing one logged once; a text rendered white, one too large
// for a texture refused once.
#include "backends/headless/HeadlessRenderDevice.h"
#include "backends/sdlcommon/SdlFontRasterizer.h"
#include "engine/Assets.h"
#include "engine/FontCache.h"
#include "engine/LabelRenders.h"
#include "tests/engine/EngineFixture.h"

#include <SDL_ttf.h>
#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;
using enginetest::LogCapture;
using enginetest::RecordingObserver;
using enginetest::TempDir;

namespace {

// These tests run the font cache and the label renderer on a headless device, with their files in
// a temporary folder. The fixture chains the parts: the assets look in the folder, the font cache
// draws on the assets and the SDL rasterizer, and the renderer takes its fonts from that cache.
// Captured log lines go to the observer, so a test can count how often a failure is reported.
// Tests that need real letters first copy in a system font and skip when there is none.
class LabelRendersTest : public ::testing::Test {
protected:
    LabelRendersTest()
        : capture(observer), assets(dir.path()), fonts(assets, rasterizer), renders(device, fonts) {}

    // Copies a font the machine has into the asset folder; false when none.
    bool installFont(const std::string& name) {
        // The error code overload reports a failed copy without throwing, so the loop goes on to
        // the next candidate. It does not overwrite, so a second call with the same name returns
        // false.
        for (const char* candidate : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
            std::error_code ec;
            if (std::filesystem::copy_file(candidate, dir.file(name), ec)) return true;
        }
        return false;
    }

    // Members are built in this order: the folder must exist before the assets take its path, and
    // the device and fonts before the renderer that refers to them.
    TempDir dir;
    RecordingObserver observer;
    LogCapture capture;
    backend::headless::RenderDevice device{Size(64, 64)};
    Assets assets;
    backend::sdl::FontRasterizer rasterizer;
    FontCache fonts;
    LabelRenders renders;
};

} // namespace

TEST_F(LabelRendersTest, TextRendersWhiteAndAnEmptyStringHasTheFontsHeight) {
    if (!installFont("arial.ttf")) GTEST_SKIP() << "no TrueType font on this machine";
    Font* font = fonts.font("arial.ttf", 24);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fonts.font("arial.ttf", 24), font);
    // Opened directly through SDL_ttf, so that the expected height does not come from the code
    // under test.
    TTF_Font* same = TTF_OpenFont(dir.file("arial.ttf").c_str(), 24);
    ASSERT_NE(same, nullptr) << TTF_GetError();
    const int fontHeight = TTF_FontHeight(same);
    TTF_CloseFont(same);

    auto text = font->render("0 %");
    ASSERT_TRUE(text);
    EXPECT_GT(text->width, 10);
    EXPECT_EQ(text->height, fontHeight);
    EXPECT_EQ(text->rgba.size(), static_cast<std::size_t>(text->width * text->height * 4));
    int opaqueWhite = 0;
    // Four bytes a pixel. Smoothed edges are only partly opaque, so fully opaque pixels alone are
    // counted.
    for (std::size_t i = 0; i < text->rgba.size(); i += 4)
        if (text->rgba[i] == 255 && text->rgba[i + 1] == 255 && text->rgba[i + 2] == 255 &&
            text->rgba[i + 3] == 255)
            ++opaqueWhite;
    EXPECT_GT(opaqueWhite, 0);

    auto empty = font->render("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->height, fontHeight);
    auto texture = renders.createTexture("label", *empty);
    EXPECT_EQ(texture->width(), 0);
}

TEST_F(LabelRendersTest, ATextWiderThanATextureCanBeIsRefusedOnceAndGivesNothing) {
    // A label of 2000 letters would be a texture tens of thousands of
    // pixels wide.
    if (!installFont("arial.ttf")) GTEST_SKIP() << "no TrueType font on this machine";
    const std::string wide(2000, 'W');
    // The second pass shows that the refusal is repeated but not logged again. The size starts at
    // 1 so that a 0 must have been written.
    for (int i = 0; i < 2; ++i) {
        Size size(1, 1);
        EXPECT_EQ(renders.text("arial.ttf", 24, wide, &size), nullptr);
        EXPECT_EQ(size.width, 0);
    }
    EXPECT_EQ(observer.logsContaining("more than 4096 a side"), 1);
    EXPECT_EQ(observer.logs.size(), 1u);
    Size size;
    EXPECT_NE(renders.text("arial.ttf", 24, "W", &size), nullptr);
    EXPECT_GT(size.width, 0);
}

TEST_F(LabelRendersTest, AMissingFontLogsOnceAndGivesNothing) {
    EXPECT_EQ(fonts.font("fonts/arial.ttf", 20), nullptr);
    EXPECT_EQ(fonts.font("fonts/arial.ttf", 20), nullptr);
    EXPECT_EQ(observer.logsContaining("fonts/arial.ttf"), 1);
    Size size(1, 1);
    // This goes through the same font cache, so the failure already logged adds no line.
    EXPECT_EQ(renders.text("fonts/arial.ttf", 20, "x", &size), nullptr);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(observer.logs.size(), 1u);
}
