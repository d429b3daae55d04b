// A particle's quad covers only the part of its picture that shows, and the
// texels a smooth filter reads round it: the transparent rest of a picture
// (the rain's streak is a third of its width) is not blended for nothing.
// Each quad is the very part of the particle's whole square that its
// texture coordinates say, so what shows is what the whole square shows.
#include "backends/sdlcommon/SdlDraw.h"
#include "engine/DrawList.h"
#include "engine/Layer.h"
#include "engine/ParticleEffect.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/XServer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;
using enginetest::HeadlessEngine;
using enginetest::TempDir;

namespace {

using Alpha = std::uint8_t (*)(int x, int y);

void writePicture(const std::string& path, int w, int h, Alpha alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(120 + x * 3);
            p[1] = static_cast<std::uint8_t>(200 - y * 2);
            p[2] = 230;
            p[3] = alpha(x, y);
        }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

// Many turned particles that grow, fade to half and drift.
std::string effectOf(const std::string& texture) {
    auto real = [](const char* key, double v) {
        return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
           real("maxParticles", 40) + real("particleLifespan", 2) + real("duration", -1) + real("angle", 90) +
           real("angleVariance", 180) + real("speed", 50) + real("sourcePositionVariancex", 120) +
           real("sourcePositionVariancey", 80) + real("startParticleSize", 40) +
           real("startParticleSizeVariance", 20) + real("finishParticleSize", 90) +
           real("rotationStartVariance", 180) + real("rotationEnd", 90) + real("startColorRed", 0.9) +
           real("startColorGreen", 0.8) + real("startColorBlue", 1) + real("startColorAlpha", 0.8) +
           real("finishColorAlpha", 0.4) + "<key>textureFileName</key><string>" + texture +
           "</string></dict></plist>\n";
}

struct Picture {
    const char* name;
    int width, height;
    Alpha alpha;
    // The texels a quad covers: every one that shows, and one more round it.
    int left, top, right, bottom;
    // 1: that box; 3: a turned particle is the octagon within it, in three
    // quads (the picture is round).
    int pieces = 1;
};

void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

const Picture kPictures[] = {
    // A block with a transparent border on every side.
    {"BorderedBlock", 16, 16,
     [](int x, int y) -> std::uint8_t { return x >= 5 && x <= 10 && y >= 6 && y <= 9 ? 200 : 0; }, 4, 5, 12,
     11},
    // The rain's kind: a streak down the middle, top to bottom.
    {"StreakDownTheMiddle", 32, 32,
     [](int x, int) -> std::uint8_t { return x >= 12 && x <= 19 ? static_cast<std::uint8_t>(40 + x) : 0; },
     11, 0, 21, 32},
    // A faint texel in a corner: the margin stops at the picture's edge.
    {"OneCornerTexel", 8, 8, [](int x, int y) -> std::uint8_t { return x == 7 && y == 0 ? 1 : 0; }, 6, 0, 8,
     2},
    {"Opaque", 8, 8, [](int, int) -> std::uint8_t { return 255; }, 0, 0, 8, 8},
    // Soft to the edges: nothing to leave out.
    {"VisibleEverywhere", 16, 16,
     [](int x, int y) -> std::uint8_t { return static_cast<std::uint8_t>(1 + x + y); }, 0, 0, 16, 16},
    // The smoke's kind: a soft disc to the picture's edges, its corners clear.
    {"Disc", 64, 64,
     [](int x, int y) -> std::uint8_t {
         const float r = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
         return r < 32 ? static_cast<std::uint8_t>(250 - 7 * r) : 0;
     },
     0, 0, 64, 64, 3},
};

struct Drawn {
    std::vector<Vertex> vertices; // four a quad, as the list has them
    std::vector<ParticleEffect::Particle> particles;
};

class ParticleQuadsOf : public ::testing::TestWithParam<Picture> {
protected:
    void SetUp() override {
        const Picture& p = GetParam();
        ASSERT_NO_FATAL_FAILURE(writePicture(dir.file("puff.png"), p.width, p.height, p.alpha));
        enginetest::writeFile(dir.file("puffs.plist"), effectOf("puff.png"));
        enginetest::writeSolidPng(dir.file("wall.png"), 8, 8, {40, 60, 90, 255});
        engine = std::make_unique<HeadlessEngine>(dir.path(), Size(480, 360));
    }

    TempDir dir;
    std::unique_ptr<HeadlessEngine> engine;
};

// The corners of a quad's whole square: where texture coordinates (0, 1),
// (1, 1), (1, 0) and (0, 0) land under the affine map its own corners give.
struct Whole {
    Point corners[4];
};

// Texture coordinates to positions, from the three corners of a quad that
// span the most of its picture.
Whole wholeOf(const Vertex* q) {
    int best[3] = {0, 1, 3};
    float most = -1;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            for (int c = b + 1; c < 4; ++c) {
                const float area =
                    std::abs((q[b].u - q[a].u) * (q[c].v - q[a].v) - (q[c].u - q[a].u) * (q[b].v - q[a].v));
                if (area > most) {
                    most = area;
                    best[0] = a, best[1] = b, best[2] = c;
                }
            }
    const Vertex &o = q[best[0]], &p = q[best[1]], &r = q[best[2]];
    // Solve (du1 du2; dv1 dv2) for the positions along u and along v.
    const double du1 = p.u - o.u, dv1 = p.v - o.v, du2 = r.u - o.u, dv2 = r.v - o.v;
    const double det = du1 * dv2 - du2 * dv1;
    const double dx1 = p.x - o.x, dy1 = p.y - o.y, dx2 = r.x - o.x, dy2 = r.y - o.y;
    const double xu = (dx1 * dv2 - dx2 * dv1) / det, xv = (du1 * dx2 - du2 * dx1) / det;
    const double yu = (dy1 * dv2 - dy2 * dv1) / det, yv = (du1 * dy2 - du2 * dy1) / det;
    auto at = [&](double u, double v) {
        return Point{static_cast<float>(o.x + (u - o.u) * xu + (v - o.v) * xv),
                     static_cast<float>(o.y + (u - o.u) * yu + (v - o.v) * yv)};
    };
    return {{at(0, 1), at(1, 1), at(1, 0), at(0, 0)}};
}

// The area of a quad's part of its picture, in the picture's units.
double uvArea(const Vertex* q) {
    double twice = 0;
    for (int k = 0; k < 4; ++k)
        twice +=
            static_cast<double>(q[k].u) * q[(k + 1) % 4].v - static_cast<double>(q[(k + 1) % 4].u) * q[k].v;
    return std::abs(twice) / 2;
}

// The effect's quads for a device that draws parts exactly, or not.
DrawList drawnBy(ParticleEffect& effect, bool partsExact) {
    DrawList list;
    list.setViewHeight(360);
    list.setPartsExact(partsExact);
    effect.draw(list, effect.toAncestor(nullptr), 1.0f);
    return list;
}

} // namespace

TEST_P(ParticleQuadsOf, CoverWhatThePictureShowsAndAreThatPartOfTheWholeSquare) {
    const Picture& pic = GetParam();
    Stage& stage = *engine->stage;
    stage.start(Layer::makeScene<Layer>("Puffs"));
    auto* effect = stage.runningLayer()->addChild(ParticleEffect::create("puffs.plist"));
    effect->setPosition({240, 180});
    effect->setScale(1.5f);
    for (int f = 0; f < 90; ++f)
        stage.frame(kTicksPerFrame);
    const DrawList list = drawnBy(*effect, true);
    const std::vector<ParticleEffect::Particle>& particles = effect->particles();
    ASSERT_GT(particles.size(), 20u);
    ASSERT_EQ(list.vertices().size(), particles.size() * 4 * pic.pieces) << pic.pieces << " quads a particle";

    const float u0 = static_cast<float>(pic.left) / pic.width, u1 = static_cast<float>(pic.right) / pic.width;
    const float v0 = static_cast<float>(pic.top) / pic.height,
                v1 = static_cast<float>(pic.bottom) / pic.height;
    const float viewHeight = 360;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        SCOPED_TRACE("particle " + std::to_string(i));
        const Vertex* first = &list.vertices()[i * 4 * pic.pieces];
        if (pic.pieces == 1) {
            // Bottom-left, bottom-right, top-right, top-left of the box.
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
            for (int k = 0; k < 4; ++k)
                ASSERT_TRUE(first[k].u == us[k] && first[k].v == vs[k])
                    << "corner " << k << " shows texture coordinates (" << first[k].u << ", " << first[k].v
                    << "), not (" << us[k] << ", " << vs[k] << ")";
        } else {
            // Within the box, a tenth of it or more left out.
            double area = 0;
            for (int k = 0; k < 4 * pic.pieces; ++k)
                ASSERT_TRUE(first[k].u >= u0 && first[k].u <= u1 && first[k].v >= v0 && first[k].v <= v1);
            for (int piece = 0; piece < pic.pieces; ++piece)
                area += uvArea(first + piece * 4);
            EXPECT_LE(area, 0.9 * (u1 - u0) * (v1 - v0));
        }
        // Each quad's whole square is the particle's: its centre where the
        // particle is, its sides the particle's size under the node's scale.
        const ParticleEffect::Particle& p = particles[i];
        const Point centre{240 + 1.5f * p.pos.x, viewHeight - (180 + 1.5f * p.pos.y)};
        const float tolerance = 1e-3f * (1 + p.size);
        for (int piece = 0; piece < pic.pieces; ++piece) {
            SCOPED_TRACE("quad " + std::to_string(piece));
            const Whole whole = wholeOf(first + piece * 4);
            EXPECT_NEAR((whole.corners[0].x + whole.corners[2].x) / 2, centre.x, tolerance);
            EXPECT_NEAR((whole.corners[0].y + whole.corners[2].y) / 2, centre.y, tolerance);
            for (int k = 0; k < 4; ++k) {
                const Point a = whole.corners[k], b = whole.corners[(k + 1) % 4];
                EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 1.5f * p.size, tolerance) << "side " << k;
            }
        }
    }
}

// SDL's software renderer (the headless snapshots, a window without
// OpenGL) resamples each copy on its own: there, the particles keep their
// whole squares, and their snapshots what they were.
TEST_P(ParticleQuadsOf, AreWholeSquaresWhereTheDeviceDoesNotDrawPartsExactly) {
    Stage& stage = *engine->stage;
    stage.start(Layer::makeScene<Layer>("Puffs"));
    auto* effect = stage.runningLayer()->addChild(ParticleEffect::create("puffs.plist"));
    effect->setPosition({240, 180});
    for (int f = 0; f < 90; ++f)
        stage.frame(kTicksPerFrame);
    const DrawList& list = stage.buildDrawList();
    ASSERT_FALSE(list.partsExact());
    ASSERT_GT(list.vertices().size(), 80u);
    const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
    for (std::size_t i = 0; i < list.vertices().size(); ++i)
        ASSERT_TRUE(list.vertices()[i].u == us[i % 4] && list.vertices()[i].v == vs[i % 4]) << "vertex " << i;
}

INSTANTIATE_TEST_SUITE_P(Pictures, ParticleQuadsOf, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             return std::string(info.param.name);
                         });

TEST(ParticleQuads, APictureThatShowsNothingDrawsNoQuads) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(
        writePicture(dir.file("clear.png"), 16, 16, [](int, int) -> std::uint8_t { return 0; }));
    enginetest::writeFile(dir.file("clear.plist"), effectOf("clear.png"));
    HeadlessEngine engine(dir.path(), Size(480, 360));
    engine.stage->start(Layer::makeScene<Layer>("Clear"));
    auto* effect = engine.stage->runningLayer()->addChild(ParticleEffect::create("clear.plist"));
    for (int f = 0; f < 60; ++f)
        engine.stage->frame(kTicksPerFrame);
    ASSERT_GT(effect->particleCount(), 0);
    EXPECT_EQ(drawnBy(*effect, true).quadCount(), 0u);
    EXPECT_GT(drawnBy(*effect, false).quadCount(), 0u);
}

namespace {

// The effect's picture and a wall, as SDL textures of an OpenGL renderer.
struct PictureTextures : backend::SdlTextureSource {
    SDL_Texture* wall = nullptr;
    SDL_Texture* puff = nullptr;
    DeviceTexture* wallDevice = nullptr;
    SDL_Texture* sdlTexture(DeviceTexture* texture) override { return texture == wallDevice ? wall : puff; }
};

} // namespace

// On OpenGL (the window's renderer, llvmpipe here) the trimmed quads give the
// pixels of the whole squares, over a wall and with the window's filtering,
// for every picture of the table.
TEST(ParticleQuads, OnOpenGlTheTrimmedQuadsDrawThePixelsOfTheWholeSquares) {
#ifdef __SANITIZE_ADDRESS__
    // The X client libraries and the OpenGL driver keep what they allocate
    // to the end of the process: not this game's leaks.
    __lsan::ScopedDisabler driversKeepTheirs;
#endif
    bwtest::XServer x{false};
    ASSERT_FALSE(x.display().empty()) << x.why();
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("particles", 0, 0, 480, 360, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 480, 360);
    ASSERT_NE(target, nullptr) << SDL_GetError();

    for (const Picture& pic : kPictures) {
        SCOPED_TRACE(pic.name);
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(writePicture(dir.file("puff.png"), pic.width, pic.height, pic.alpha));
        enginetest::writeFile(dir.file("puffs.plist"), effectOf("puff.png"));
        HeadlessEngine engine(dir.path(), Size(480, 360));
        engine.stage->start(Layer::makeScene<Layer>("Puffs"));
        auto* effect = engine.stage->runningLayer()->addChild(ParticleEffect::create("puffs.plist"));
        effect->setPosition({240, 180});
        effect->setScale(1.5f);
        for (int f = 0; f < 90; ++f)
            engine.stage->frame(kTicksPerFrame);

        PictureTextures textures;
        textures.puff = IMG_LoadTexture(renderer, dir.file("puff.png").c_str());
        ASSERT_NE(textures.puff, nullptr) << SDL_GetError();
        SDL_SetTextureScaleMode(textures.puff, SDL_ScaleModeLinear);
        SDL_Surface* stripes = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        for (int i = 0; i < 64; ++i)
            static_cast<Uint32*>(stripes->pixels)[i] = i % 3 ? 0xff503c28u : 0xff2090e0u;
        textures.wall = SDL_CreateTextureFromSurface(renderer, stripes);
        SDL_FreeSurface(stripes);
        DeviceTexture wallDevice;
        textures.wallDevice = &wallDevice;

        auto drawn = [&](bool partsExact) {
            DrawList list;
            list.setViewHeight(360);
            list.setPartsExact(partsExact);
            list.addQuad(&wallDevice, BlendMode::Opaque, Transform{}, 480, 360, 0, 0, 1, 1,
                         Color{255, 255, 255}, 255);
            effect->draw(list, effect->toAncestor(nullptr), 1.0f);
            SDL_SetRenderTarget(renderer, target);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            EXPECT_TRUE(backend::drawList(renderer, list, textures, backend::Filtering::PerDraw))
                << SDL_GetError();
            std::vector<Uint32> pixels(480 * 360);
            EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 480 * 4),
                      0);
            SDL_SetRenderTarget(renderer, nullptr);
            return std::make_pair(list.vertices().size(), pixels);
        };
        const auto [trimmedVertices, trimmed] = drawn(true);
        const auto [wholeVertices, whole] = drawn(false);
        EXPECT_GE(trimmedVertices, wholeVertices); // the octagon: three quads a particle
        std::size_t differing = 0;
        int most = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            differing += trimmed[i] != whole[i];
            for (int shift = 0; shift < 32; shift += 8)
                most = std::max(most, std::abs(static_cast<int>((trimmed[i] >> shift) & 0xff) -
                                               static_cast<int>((whole[i] >> shift) & 0xff)));
        }
        // The same triangles' planes from other corners: a colour may round
        // one level apart, and a pixel whose centre lies on a particle's
        // edge (within the rasteriser's snapping of the corners) may fall on
        // the other side of it; one in 10,000 at most.
        EXPECT_LE(differing * 10000, whole.size()) << differing << " pixels differ, by at most " << most;
        SDL_DestroyTexture(textures.puff);
        SDL_DestroyTexture(textures.wall);
    }
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
