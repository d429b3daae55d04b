#include "DrawList.h"

namespace engine {

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void DrawList::addQuad(DeviceTexture* texture, BlendMode blend, const AffineTransform& m, float w,
                       float h, float u0, float v0, float u1, float v1, Color3B color,
                       std::uint8_t alpha) {
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0}; // node space is y up, textures are y down
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {corners[i].x, viewHeight_ - corners[i].y, color.r, color.g, color.b, alpha, us[i], vs[i]};
    pushQuad(texture, blend, v);
}

void DrawList::addQuad(DeviceTexture* texture, BlendMode blend, const Vec2 corners[4], Color3B color,
                       std::uint8_t alpha) {
    static constexpr float us[4] = {0, 1, 1, 0};
    static constexpr float vs[4] = {1, 1, 0, 0};
    Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {corners[i].x, viewHeight_ - corners[i].y, color.r, color.g, color.b, alpha, us[i], vs[i]};
    pushQuad(texture, blend, v);
}

void DrawList::pushQuad(DeviceTexture* texture, BlendMode blend, const Vertex v[4]) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), v, v + 4);
    const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend)
        batches_.push_back({texture, blend, static_cast<int>(indices_.size()), 0});
    indices_.insert(indices_.end(), quad, quad + 6);
    batches_.back().indexCount += 6;
}

} // namespace engine
