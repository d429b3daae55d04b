// The page's drawing buffer: the canvas's CSS size times the device pixel
// ratio, the ratio held to at most two.
#include "backends/web/WebDrawingBuffer.h"

#include <gtest/gtest.h>

#include <limits>

using backend::web::DrawingBuffer;
using backend::web::drawingBuffer;

TEST(WebDrawingBuffer, TheCanvasDrawsAtItsRatioUpToTwo) {
    struct Case {
        const char* name;
        // Doubles, since a CSS size may be a fraction and the cases also pass sizes and ratios
        // that are not finite numbers.
        double cssWidth, cssHeight, ratio;
        DrawingBuffer expected;
    };
    // NaN compares false with everything, so a range check made of plain comparisons can miss it.
    // Infinity differs from a merely large ratio: holding it to 2 would give 1040 x 780 for the
    // 520 x 390 canvas, where 520 x 390 is expected.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The product is rounded, not the CSS size: 100.4 * 1.5 = 150.6 gives 151 and 75.6 * 1.5 =
    // 113.4 gives 113, while rounding first would give 150 and 114.
    const Case cases[] = {
        {"a desktop at 1", 1024, 768, 1, {1024, 768}},
        {"a laptop at 1.25", 1024, 768, 1.25, {1280, 960}},
        {"a phone at 2", 520, 390, 2, {1040, 780}},
        {"a phone at 2.625: held to 2", 520, 390, 2.625, {1040, 780}},
        {"a phone at 3: held to 2", 520, 390, 3, {1040, 780}},
        {"a screen at 4: held to 2", 1600, 1200, 4, {3200, 2400}},
        {"a zoomed-out page at 0.5", 1600, 1200, 0.5, {800, 600}},
        {"a CSS size of a fraction, rounded", 100.4, 75.6, 1.5, {151, 113}},
        {"no ratio: taken as 1", 520, 390, 0, {520, 390}},
        {"a ratio not a number: taken as 1", 520, 390, nan, {520, 390}},
        {"an endless ratio: taken as 1", 520, 390, inf, {520, 390}},
        {"a canvas of no size: one pixel", 0, 0, 3, {1, 1}},
        {"a canvas of a size not a number: one pixel", nan, nan, 2, {1, 1}},
        {"a canvas larger than any buffer: held", 1e9, 1e9, 2, {16384, 16384}},
    };
    for (const auto& c : cases) {
        const DrawingBuffer got = drawingBuffer(c.cssWidth, c.cssHeight, c.ratio);
        // EXPECT rather than ASSERT, so one failing case does not hide those after it.
        EXPECT_EQ(got, c.expected) << c.name << ": " << got.width << "x" << got.height;
    }
}
