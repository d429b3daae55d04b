// The window keeps the view's shape: letterboxing.
#include "backends/sdl/Letterbox.h"

#include <gtest/gtest.h>

using namespace engine;
using backend::sdl::letterboxRect;

// Checks that the view is scaled evenly to the largest size the window holds, and centred in what
// is left.
TEST(Letterbox, TheViewFitsCentredWithItsShapeKept) {
    struct Case {
        const char* name;
        Size output;
        Rect expected;
    };
    const Size view(1024, 768);
    // For 800x300 the height decides: 300 / 768 gives a width of 400, and (800 - 400) / 2 leaves
    // 200 each side.
    const Case cases[] = {
        {"same size", {1024, 768}, {0, 0, 1024, 768}},
        {"twice as large", {2048, 1536}, {0, 0, 2048, 1536}},
        {"wider: bars left and right", {1600, 768}, {288, 0, 1024, 768}},
        {"taller: bars above and below", {1024, 1000}, {0, 116, 1024, 768}},
        {"smaller and wider", {800, 300}, {200, 0, 400, 300}},
        {"minimised", {0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(letterboxRect(c.output, view), c.expected) << c.name;
}
