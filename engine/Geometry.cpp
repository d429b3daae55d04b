/*
 * Inverts an affine transform and finds the upright box around a transformed rectangle.
 */
#include "engine/Geometry.h"

#include <algorithm>

namespace engine {

Transform Transform::inverted() const {
    const float det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0}; // a collapsed node maps nothing back
    const float inv = 1.0f / det;
    // The last two terms undo the translation: scale 2 with tx 10 gives scale 0.5 and tx -5, so 14
    // maps back to 2.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect Transform::applyToRect(const Rect& r) const {
    const Point p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.maxX(), r.maxY()}),
                        apply({r.minX(), r.maxY()})};
    // Rotation or a negative scale can make a different corner the extreme, so all four are
    // compared.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine
