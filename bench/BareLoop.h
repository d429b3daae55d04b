// The yardstick of the frame benchmarks: a bare loop, with no scene graph,
// no actions and no timers, that builds the very quads of one frame. Each
// quad is kept as a hand-written game would keep a sprite (centre, size,
// turn, colour, texture) and is turned into four vertices, six indices and
// its place in a batch every frame, the way the engine's draw list holds them,
// written straight into arrays sized once.
#pragma once

#include "engine/DrawList.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bwbench {

class BareLoop {
public:
    // Takes the quads of a frame the engine has built.
    explicit BareLoop(const engine::DrawList& frame) : viewHeight_(frame.viewHeight()) {
        const auto& v = frame.vertices();
        for (const engine::Batch& batch : frame.batches()) {
            for (int i = 0; i < batch.indexCount; i += 6) {
                const int first = frame.indices()[static_cast<std::size_t>(batch.firstIndex + i)];
                const engine::Vertex& bl = v[static_cast<std::size_t>(first)];
                const engine::Vertex& br = v[static_cast<std::size_t>(first + 1)];
                const engine::Vertex& tl = v[static_cast<std::size_t>(first + 3)];
                Quad q;
                q.texture = batch.texture;
                q.blend = batch.blend;
                // Back to y up, as game code keeps its positions.
                const float ex = br.x - bl.x, ey = bl.y - br.y;
                const float fx = tl.x - bl.x, fy = bl.y - tl.y;
                q.halfWidth = std::hypot(ex, ey) / 2;
                q.halfHeight = std::hypot(fx, fy) / 2;
                q.turn = std::atan2(ey, ex);
                q.centreX = bl.x + (ex + fx) / 2;
                q.centreY = viewHeight_ - bl.y + (ey + fy) / 2;
                q.u0 = bl.u;
                q.u1 = br.u;
                q.v0 = tl.v;
                q.v1 = bl.v;
                q.r = bl.r;
                q.g = bl.g;
                q.b = bl.b;
                q.a = bl.a;
                quads_.push_back(q);
            }
        }
        vertices_.resize(quads_.size() * 4);
        indices_.resize(quads_.size() * 6);
        batches_.reserve(frame.batches().size());
    }

    std::size_t quadCount() const { return quads_.size(); }

    // An effect's particles, moved every frame by the effect's own step
    // (engine::moveParticle, without births and deaths): a loop that builds
    // the same quads frame after frame has to move them too. build() does not
    // do it; move() does, and build() after it is the whole yardstick.
    void addMotion(const engine::ParticleEffect& effect) {
        Motion m;
        const engine::ParticleConfig& c = effect.config();
        m.radial = c.emitterType == 1;
        m.gravityX = c.gravityx;
        m.gravityY = c.gravityy;
        m.particles = effect.particles();
        motions_.push_back(std::move(m));
    }
    std::size_t movingCount() const {
        std::size_t n = 0;
        for (const Motion& m : motions_)
            n += m.particles.size();
        return n;
    }

    // One frame's step of every particle added. Returns a sum of positions,
    // so that the compiler cannot drop the work.
    float move() {
        constexpr float seconds = 1.0f / 60;
        float sum = 0;
        for (Motion& m : motions_) {
            for (engine::ParticleEffect::Particle& p : m.particles) {
                engine::moveParticle(p, m.radial, engine::Point(m.gravityX, m.gravityY), seconds);
                sum += p.pos.x;
            }
        }
        return sum;
    }

    // One frame: every quad into the arrays. Returns the vertex count, so
    // that the compiler cannot drop the work.
    std::size_t build() {
        batches_.clear();
        engine::Vertex* v = vertices_.data();
        int* index = indices_.data();
        int base = 0, indexCount = 0;
        for (const Quad& q : quads_) {
            float cx = q.halfWidth, cy = 0, sx = 0, sy = q.halfHeight;
            if (q.turn != 0) {
                const float c = std::cos(q.turn), s = std::sin(q.turn);
                cx = c * q.halfWidth;
                cy = s * q.halfWidth;
                sx = -s * q.halfHeight;
                sy = c * q.halfHeight;
            }
            const float x = q.centreX, y = q.centreY;
            v[0] = {x - cx - sx, viewHeight_ - (y - cy - sy), q.r, q.g, q.b, q.a, q.u0, q.v1};
            v[1] = {x + cx - sx, viewHeight_ - (y + cy - sy), q.r, q.g, q.b, q.a, q.u1, q.v1};
            v[2] = {x + cx + sx, viewHeight_ - (y + cy + sy), q.r, q.g, q.b, q.a, q.u1, q.v0};
            v[3] = {x - cx + sx, viewHeight_ - (y - cy + sy), q.r, q.g, q.b, q.a, q.u0, q.v0};
            v += 4;
            if (batches_.empty() || batches_.back().texture != q.texture || batches_.back().blend != q.blend)
                batches_.push_back({q.texture, q.blend, indexCount, 0});
            index[0] = base;
            index[1] = base + 1;
            index[2] = base + 2;
            index[3] = base;
            index[4] = base + 2;
            index[5] = base + 3;
            index += 6;
            base += 4;
            indexCount += 6;
            batches_.back().indexCount += 6;
        }
        return static_cast<std::size_t>(base);
    }

private:
    struct Quad {
        engine::DeviceTexture* texture;
        engine::BlendMode blend;
        float centreX, centreY, halfWidth, halfHeight, turn;
        float u0, v0, u1, v1;
        std::uint8_t r, g, b, a;
    };
    struct Motion {
        bool radial = false;
        float gravityX = 0, gravityY = 0;
        std::vector<engine::ParticleEffect::Particle> particles;
    };
    float viewHeight_;
    std::vector<Quad> quads_;
    std::vector<Motion> motions_;
    std::vector<engine::Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<engine::Batch> batches_;
};

} // namespace bwbench
