// How many pixels the page's canvas draws: its CSS size times the device
// pixel ratio, the ratio held to at most kMostDrawingDensity. A phone of
// ratio 3 draws its 520 x 390 CSS pixels in a buffer of 1040 x 780, which
// the browser scales up, instead of 1560 x 1170: the browser draws, clears
// and composites 2.25 times fewer pixels a frame, where a slow phone spent
// most of its frame.
#pragma once

#include <algorithm>
#include <cmath>

namespace backend::web {

// The most device pixels a CSS pixel draws. At 2 text and the pictures'
// edges keep nearly all their detail (the game's pictures are drawn for a
// 1024 x 768 view).
inline constexpr double kMostDrawingDensity = 2.0;

struct DrawingBuffer {
    int width = 0;
    int height = 0;
    friend bool operator==(const DrawingBuffer&, const DrawingBuffer&) = default;
};

// The drawing buffer of a canvas of cssWidth x cssHeight CSS pixels on a
// screen of the given device pixel ratio: never smaller than one pixel, a
// ratio that is not a positive number taken as 1.
inline DrawingBuffer drawingBuffer(double cssWidth, double cssHeight, double ratio) {
    if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
    const double density = std::min(ratio, kMostDrawingDensity);
    auto pixels = [density](double css) {
        const double p = std::isfinite(css) ? std::lround(css * density) : 1;
        return static_cast<int>(std::clamp(p, 1.0, 16384.0));
    };
    return {pixels(cssWidth), pixels(cssHeight)};
}

} // namespace backend::web
