// One frame's drawing, built by walking the scene graph and handed to the
// drawing device. Consecutive quads of one texture and blend mode form one
// batch, which the SDL device sends in one call. The vectors are reused from
// frame to frame, so building a frame allocates nothing once warm.
#pragma once

#include "Geometry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class DeviceTexture;

enum class BlendMode { None, Blend, Add, Mod };

struct Vertex {
    float x, y;                 // view pixels, origin top-left, y down
    std::uint8_t r, g, b, a;    // tint and opacity
    float u, v;                 // texture coordinates, 0..1
};

struct Batch {
    DeviceTexture* texture; // nullptr: a solid colour (the fade's black)
    BlendMode blend;
    int firstIndex;
    int indexCount;
};

class DrawList {
public:
    void clear();
    void setViewHeight(float h) { viewHeight_ = h; }
    float viewHeight() const { return viewHeight_; }
    // A textured quad: the rectangle (0,0)-(w,h) of node space under
    // toWorld, with texture coordinates u0..u1, v0..v1 (v0 the top row).
    void addQuad(DeviceTexture* texture, BlendMode blend, const AffineTransform& toWorld, float w,
                 float h, float u0, float v0, float u1, float v1, Color3B color, std::uint8_t alpha);
    // A quad from four corners in world space (bottom-left, bottom-right,
    // top-right, top-left), for particles.
    void addQuad(DeviceTexture* texture, BlendMode blend, const Vec2 corners[4], Color3B color,
                 std::uint8_t alpha);

    std::span<const Vertex> vertices() const { return {vertices_.data(), quads_ * 4}; }
    std::span<const int> indices() const { return {indices_.data(), quads_ * 6}; }
    const std::vector<Batch>& batches() const { return batches_; }

private:
    Vertex* appendQuad(DeviceTexture* texture, BlendMode blend);

    // Sized for the busiest frame so far; the first quads_ quads are this
    // frame's. A quad is appended in place, without the vectors' bookkeeping.
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::size_t quads_ = 0;
    std::vector<Batch> batches_;
    float viewHeight_ = 0;
};

} // namespace engine
