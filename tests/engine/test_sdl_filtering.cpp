// The window's drawing filters each draw as it shows: one texture drawn 1:1
// and scaled in the same frame comes out sharp where it is 1:1 and smooth
// where it is scaled, in whatever order the draws come, on the OpenGL
// renderer and on SDL's software renderer, with the renderer's command queue
// on (as the window has it). Drawn into a target texture on an X server of
// the test's own, and read back.
#include "backends/sdlcommon/SdlDraw.h"
#include "engine/DrawList.h"
#include "engine/Texture.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

constexpr int kSize = 256;
constexpr int kChecker = 4; // texels a side

struct OneTexture : backend::SdlTextureSource {
    SDL_Texture* texture = nullptr;
    SDL_Texture* sdlTexture(DeviceTexture*) override { return texture; }
};

// A draw of the 4 x 4 checkerboard: its lower-left corner in world space
// (y up), and how many pixels each texel covers.
struct Draw {
    float x, y, scale;
};

class SdlFiltering : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.display().empty()) << x.why();
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam());
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1"); // queued, as in the window
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("filtering", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        ASSERT_STREQ(info.name, GetParam());
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kSize, kSize);
        ASSERT_NE(target, nullptr) << SDL_GetError();
        textures.texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kChecker, kChecker);
        std::vector<Uint32> texels(kChecker * kChecker);
        for (int i = 0; i < kChecker * kChecker; ++i)
            texels[i] = (i % kChecker + i / kChecker) % 2 ? 0xffffffffu : 0xff000000u;
        SDL_UpdateTexture(textures.texture, nullptr, texels.data(), kChecker * 4);
        SDL_SetTextureScaleMode(textures.texture, SDL_ScaleModeLinear);
    }
    void TearDown() override {
        if (textures.texture) SDL_DestroyTexture(textures.texture);
        if (target) SDL_DestroyTexture(target);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Draws the list into the target, as the window's frame does, and reads
    // the picture back (RGBA, rows from the top).
    std::vector<Uint32> drawn(const std::vector<Draw>& draws) {
        DrawList list;
        list.setViewHeight(kSize);
        for (const Draw& d : draws)
            list.addQuad(&device, BlendMode::Blend, Transform{d.scale, 0, 0, d.scale, d.x, d.y}, kChecker,
                         kChecker, 0, 0, 1, 1, Color{255, 255, 255}, 255);
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        EXPECT_TRUE(backend::drawList(renderer, list, textures, backend::Filtering::PerDraw))
            << SDL_GetError();
        std::vector<Uint32> pixels(kSize * kSize);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kSize * 4),
                  0);
        SDL_SetRenderTarget(renderer, nullptr);
        return pixels;
    }

    // The red of each pixel of a draw's box, and one pixel around it.
    static std::vector<int> redsAround(const std::vector<Uint32>& pixels, const Draw& d) {
        const int side = static_cast<int>(kChecker * d.scale);
        const int left = static_cast<int>(d.x) - 1;
        const int top = kSize - static_cast<int>(d.y) - side - 1;
        std::vector<int> reds;
        for (int y = top; y < top + side + 2; ++y)
            for (int x = left; x < left + side + 2; ++x)
                reds.push_back(static_cast<int>(pixels[y * kSize + x] & 0xff)); // RGBA32: red first in memory
        return reds;
    }

#ifdef __SANITIZE_ADDRESS__
    // The X client libraries and the OpenGL driver keep what they allocate
    // to the end of the process: not this game's leaks.
    __lsan::ScopedDisabler driversKeepTheirs;
#endif
    bwtest::XServer x{false};
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    DeviceTexture device;
    OneTexture textures;
};

} // namespace

TEST_P(SdlFiltering, OneToOneDrawsAreSharpAndScaledOnesSmoothInOneFrame) {
    // Off the pixel grid by a quarter: a smoothed 1:1 draw would show greys.
    const Draw sharpA{100.25f, 100.25f, 1}, sharpB{100.25f, 150.25f, 1};
    const Draw smoothA{8, 8, 16}, smoothB{128, 8, 16};
    const std::vector<std::vector<Draw>> frames = {
        {smoothA, sharpA, smoothB, sharpB}, // the last draw nearest
        {sharpA, smoothA},                  // the last draw linear
    };
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const std::vector<Uint32> pixels = drawn(frames[f]);
        for (const Draw& d : frames[f]) {
            const std::vector<int> reds = redsAround(pixels, d);
            int white = 0, grey = 0;
            for (int r : reds) {
                white += r == 255;
                grey += r > 16 && r < 239;
            }
            if (d.scale == 1) {
                EXPECT_EQ(grey, 0) << "frame " << f << ": a 1:1 draw at " << d.x << "," << d.y
                                   << " is smoothed";
                EXPECT_EQ(white, kChecker * kChecker / 2) << "frame " << f << ": texels lost or doubled";
            } else {
                EXPECT_GT(grey, 64 * 16)
                    << "frame " << f << ": a scaled draw at " << d.x << " is not smoothed";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlFiltering, ::testing::Values("opengl", "software"),
                         [](const auto& info) { return std::string(info.param); });
