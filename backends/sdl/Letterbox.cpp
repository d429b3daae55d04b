/*
 * Fits the view into the output with one scale for both axes.
 */
#include "backends/sdl/Letterbox.h"

#include <algorithm>

namespace backend::sdl {

engine::Rect letterboxRect(engine::Size output, engine::Size view) {
    if (view.width <= 0 || view.height <= 0 || output.width <= 0 || output.height <= 0) return {};
    // Output 1000x600, view 400x300: min(2.5, 2) = 2, so 800x600 at (100, 0).
    const float scale = std::min(output.width / view.width, output.height / view.height);
    const float w = view.width * scale;
    const float h = view.height * scale;
    return {(output.width - w) / 2, (output.height - h) / 2, w, h};
}

} // namespace backend::sdl
