// One frame's drawing, built by walking the scene graph and handed to the
// drawing device. Consecutive quads of one texture and blend mode form one
// batch, which the SDL device sends in one call. The vectors are reused from
// frame to frame, so building a frame allocates nothing once warm.
#pragma once

#include "engine/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class DeviceTexture;

// Opaque: a fully opaque picture at full opacity, which looks the same
// blended or copied; a device may copy it without blending.
enum class BlendMode { None, Blend, Add, Mod, Opaque };

struct Vertex {
    float x, y;              // view pixels, origin top-left, y down
    std::uint8_t r, g, b, a; // tint and opacity
    float u, v;              // texture coordinates, 0..1
};

struct Batch {
    DeviceTexture* texture; // nullptr: a solid colour (the fade's black)
    BlendMode blend;
    int firstIndex;
    int indexCount;
};

// The alpha a node draws with: its own opacity under the opacity its
// parents pass down (0..1), rounded to the nearest byte. One formula for
// every node kind, so that a fade looks the same on a sprite as on a label.
inline std::uint8_t drawnAlpha(std::uint8_t opacity, float parentOpacity) {
    return static_cast<std::uint8_t>(static_cast<float>(opacity) * parentOpacity + 0.5f);
}

class DrawList {
public:
    void clear();
    void setViewHeight(float h) { viewHeight_ = h; }
    float viewHeight() const { return viewHeight_; }
    // The device's drawsPartsExactly() (RenderDevice.h), for the nodes.
    void setPartsExact(bool exact) { partsExact_ = exact; }
    bool partsExact() const { return partsExact_; }
    // A textured quad: the rectangle (0,0)-(w,h) of node space under
    // toWorld, with texture coordinates u0..u1, v0..v1 (v0 the top row).
    void addQuad(DeviceTexture* texture, BlendMode blend, const Transform& toWorld, float w, float h,
                 float u0, float v0, float u1, float v1, Color color, std::uint8_t alpha) {
        addQuad(texture, blend, toWorld, 0, 0, w, h, u0, v0, u1, v1, color, alpha);
    }
    // The same for the rectangle (x0,y0)-(x1,y1) of node space. Quads that
    // share an edge given by the same numbers meet without a gap or an overlap.
    void addQuad(DeviceTexture* texture, BlendMode blend, const Transform& toWorld, float x0, float y0,
                 float x1, float y1, float u0, float v0, float u1, float v1, Color color,
                 std::uint8_t alpha) {
        const Point corners[4] = {toWorld.apply({x0, y0}), toWorld.apply({x1, y0}), toWorld.apply({x1, y1}),
                                  toWorld.apply({x0, y1})};
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v1, v1, v0, v0}; // node space is y up, textures are y down
        write(appendQuad(texture, blend), corners, us, vs, color, alpha);
    }
    // A quad from four corners in world space (bottom-left, bottom-right,
    // top-right, top-left), for particles.
    void addQuad(DeviceTexture* texture, BlendMode blend, const Point corners[4], Color color,
                 std::uint8_t alpha) {
        static constexpr float us[4] = {0, 1, 1, 0};
        static constexpr float vs[4] = {1, 1, 0, 0};
        write(appendQuad(texture, blend), corners, us, vs, color, alpha);
    }

    // Darkens what is drawn so far as a black quad of alpha `black` over
    // the whole frame would, without blending the whole view once more:
    // over the black a frame starts from, blending is linear in the colours
    // drawn, so darkening each of them darkens the sum.
    void darken(std::uint8_t black);

    // A quad whose four vertices were written before (y already down), as a
    // node that has not changed since keeps them.
    void addQuad(DeviceTexture* texture, BlendMode blend, const Vertex vertices[4]) {
        Vertex* v = appendQuad(texture, blend);
        for (int i = 0; i < 4; ++i)
            v[i] = vertices[i];
    }

    // Room for up to n quads of one texture and blend mode, for a loop that
    // writes their vertices in place (y already down) and then keeps the
    // first `written` of them with endQuads: a particle effect's many quads
    // without a check for room and batch each.
    Vertex* beginQuads(std::size_t n) {
        while ((quads_ + n) * 4 > vertices_.size())
            grow();
        return vertices_.data() + quads_ * 4;
    }
    void endQuads(DeviceTexture* texture, BlendMode blend, std::size_t written) {
        if (written == 0) return;
        commitQuads(texture, blend, written);
    }

    std::size_t quadCount() const { return quads_; }
    std::span<const Vertex> vertices() const { return {vertices_.data(), quads_ * 4}; }
    std::span<const int> indices() const { return {indices_.data(), quads_ * 6}; }
    const std::vector<Batch>& batches() const { return batches_; }

private:
    // Written here, in the header, so that the colour and the corners of the
    // many quads of particles stay in registers.
    void write(Vertex* v, const Point corners[4], const float us[4], const float vs[4], Color color,
               std::uint8_t alpha) const {
        for (int i = 0; i < 4; ++i)
            v[i] = {corners[i].x, viewHeight_ - corners[i].y, color.r, color.g, color.b, alpha, us[i], vs[i]};
    }
    // Room for one more quad, written in place: the arrays only grow (and
    // reallocate) until they are as big as the busiest frame so far.
    Vertex* appendQuad(DeviceTexture* texture, BlendMode blend) {
        if (quads_ * 4 == vertices_.size()) grow();
        Vertex* const v = vertices_.data() + quads_ * 4;
        commitQuads(texture, blend, 1);
        return v;
    }
    // Keeps the next n quads, whose vertices have room already: each is two
    // triangles (bottom-left, bottom-right, top-right; bottom-left, top-right,
    // top-left), in the current batch when it has their texture and blend
    // mode, in a new one otherwise.
    void commitQuads(DeviceTexture* texture, BlendMode blend, std::size_t n) {
        const int firstIndex = static_cast<int>(quads_ * 6);
        int* index = indices_.data() + firstIndex;
        for (std::size_t q = quads_; q < quads_ + n; ++q, index += 6) {
            const int base = static_cast<int>(q * 4);
            index[0] = base;
            index[1] = base + 1;
            index[2] = base + 2;
            index[3] = base;
            index[4] = base + 2;
            index[5] = base + 3;
        }
        if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend)
            batches_.push_back({texture, blend, firstIndex, 0});
        batches_.back().indexCount += static_cast<int>(n * 6);
        quads_ += n;
    }
    void grow();

    // Sized for the busiest frame so far; the first quads_ quads are this
    // frame's. A quad is appended in place, without the vectors' bookkeeping.
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::size_t quads_ = 0;
    std::vector<Batch> batches_;
    float viewHeight_ = 0;
    bool partsExact_ = false;
};

} // namespace engine
