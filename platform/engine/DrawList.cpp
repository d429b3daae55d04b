#include "DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::clear() {
    quads_ = 0;
    batches_.clear();
}

void DrawList::addQuad(DeviceTexture* texture, BlendMode blend, const AffineTransform& m, float w,
                       float h, float u0, float v0, float u1, float v1, Color3B color,
                       std::uint8_t alpha) {
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0}; // node space is y up, textures are y down
    Vertex* v = appendQuad(texture, blend);
    for (int i = 0; i < 4; ++i)
        v[i] = {corners[i].x, viewHeight_ - corners[i].y, color.r, color.g, color.b, alpha, us[i], vs[i]};
}

void DrawList::addQuad(DeviceTexture* texture, BlendMode blend, const Vec2 corners[4], Color3B color,
                       std::uint8_t alpha) {
    static constexpr float us[4] = {0, 1, 1, 0};
    static constexpr float vs[4] = {1, 1, 0, 0};
    Vertex* v = appendQuad(texture, blend);
    for (int i = 0; i < 4; ++i)
        v[i] = {corners[i].x, viewHeight_ - corners[i].y, color.r, color.g, color.b, alpha, us[i], vs[i]};
}

// Room for one more quad, written in place: the arrays only grow (and
// reallocate) until they are as big as the busiest frame so far.
Vertex* DrawList::appendQuad(DeviceTexture* texture, BlendMode blend) {
    if (quads_ * 4 == vertices_.size()) {
        const std::size_t quads = std::max<std::size_t>(64, quads_ * 2);
        vertices_.resize(quads * 4);
        indices_.resize(quads * 6);
    }
    const int base = static_cast<int>(quads_ * 4);
    const int firstIndex = static_cast<int>(quads_ * 6);
    int* index = indices_.data() + firstIndex;
    index[0] = base;
    index[1] = base + 1;
    index[2] = base + 2;
    index[3] = base;
    index[4] = base + 2;
    index[5] = base + 3;
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend)
        batches_.push_back({texture, blend, firstIndex, 0});
    batches_.back().indexCount += 6;
    return vertices_.data() + quads_++ * 4;
}

} // namespace engine
