// The window keeps the view's shape: letterboxing, and touches from window
// pixels to the view's screen coordinates.
#include "backend/sdl/Letterbox.h"

#include <gtest/gtest.h>

using namespace engine;
using backend::sdl::letterboxRect;
using backend::sdl::outputToScreen;

TEST(Letterbox, TheViewFitsCentredWithItsShapeKept) {
    struct Case {
        const char* name;
        Size output;
        Rect expected;
    };
    const Size view(1024, 768);
    // The expected scale is the smaller of the ratios output / view, and the space left over is
    // split evenly between two sides. For 800 x 300 the ratios are about 0.78 and 0.39, so the
    // view shrinks to 400 x 300 and x is (800 - 400) / 2 = 200.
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

TEST(Letterbox, WindowPixelsBecomeScreenCoordinatesWithYUp) {
    const Size view(1024, 768);
    const Rect box = letterboxRect({1600, 768}, view); // 288 px bars
    // The box's top-left pixel lands at y 768, because y grows downwards in the window and upwards
    // on the screen.
    EXPECT_EQ(outputToScreen({288, 0}, box, view), Point(0, 768));
    EXPECT_EQ(outputToScreen({288 + 1024, 768}, box, view), Point(1024, 0));
    EXPECT_EQ(outputToScreen({288 + 512.5f, 384}, box, view), Point(512.5f, 384));
    // In the bar: outside the view.
    EXPECT_LT(outputToScreen({100, 10}, box, view).x, 0);

    const Rect half = letterboxRect({512, 384}, view);
    // This box is half the view's size, so one pixel is two units: x is 1 * 2 and y is 768 - 2.
    EXPECT_EQ(outputToScreen({1, 1}, half, view), Point(2, 766)); // unrounded, scaled
}
