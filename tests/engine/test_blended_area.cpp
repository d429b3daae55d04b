// The null device's blended area: what each quad covers on screen, clipped
// to the view, summed in window areas; quads drawn without blending left out.
#include "backends/null/BlendedArea.h"
#include "engine/DrawList.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

const Size kView(200, 100);

// A w x h rectangle turned by `degrees` about its centre, which stands at (cx, cy).
Transform turned(float cx, float cy, float w, float h, float degrees) {
    const float r = degrees * 3.14159265f / 180;
    const float c = std::cos(r), s = std::sin(r);
    const Transform rotate{c, s, -s, c, 0, 0};
    const Transform centre{1, 0, 0, 1, cx, cy};
    const Transform toOrigin{1, 0, 0, 1, -w / 2, -h / 2};
    return centre * rotate * toOrigin;
}

} // namespace

TEST(BlendedArea, SumsWhatEachQuadCoversInTheView) {
    struct Case {
        const char* what;
        Transform where;
        float w, h;
        BlendMode blend;
        double expected; // window areas
    };
    const Case cases[] = {
        {"inside", {1, 0, 0, 1, 10, 10}, 50, 20, BlendMode::Blend, 1000.0 / 20000},
        {"the whole view", {}, 200, 100, BlendMode::Blend, 1.0},
        {"four times the view, centred", {1, 0, 0, 1, -100, -50}, 400, 200, BlendMode::Blend, 1.0},
        {"half over the left edge", {1, 0, 0, 1, -20, 0}, 40, 40, BlendMode::Blend, 800.0 / 20000},
        {"over a corner", {1, 0, 0, 1, 180, 80}, 40, 40, BlendMode::Add, 400.0 / 20000},
        {"outside", {1, 0, 0, 1, 300, 0}, 40, 40, BlendMode::Blend, 0},
        {"turned 45 degrees, inside", turned(100, 50, 40, 40, 45), 40, 40, BlendMode::Blend, 1600.0 / 20000},
        // A diamond centred on the bottom-left corner: a quarter of it shows.
        {"turned 45 degrees, on a corner", turned(0, 0, 40, 40, 45), 40, 40, BlendMode::Blend, 400.0 / 20000},
        {"opaque", {}, 200, 100, BlendMode::Opaque, 0},
        {"copied without blending", {}, 200, 100, BlendMode::None, 0},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.setViewHeight(kView.height);
        list.addQuad(nullptr, c.blend, c.where, c.w, c.h, 0, 0, 1, 1, Color::WHITE, 255);
        EXPECT_NEAR(backend::null::blendedArea(list, kView), c.expected, 1e-4) << c.what;
    }
}

TEST(BlendedArea, CountsEveryBlendedBatchAndNoOpaqueOne) {
    DrawList list;
    list.setViewHeight(kView.height);
    const Transform at{1, 0, 0, 1, 10, 10};
    list.addQuad(nullptr, BlendMode::Opaque, Transform{}, 200, 100, 0, 0, 1, 1, Color::WHITE, 255);
    for (int i = 0; i < 3; ++i)
        list.addQuad(nullptr, BlendMode::Blend, at, 20, 10, 0, 0, 1, 1, Color::WHITE, 128);
    list.addQuad(nullptr, BlendMode::Add, at, 20, 10, 0, 0, 1, 1, Color::WHITE, 0);
    list.addQuad(nullptr, BlendMode::Blend, Transform{}, 200, 100, 0, 0, 1, 1, Color::BLACK, 10);
    ASSERT_EQ(list.batches().size(), 4u);
    EXPECT_NEAR(backend::null::blendedArea(list, kView), 4 * 200.0 / 20000 + 1.0, 1e-9);
}
