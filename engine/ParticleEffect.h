// A particle effect from a ".plist" file. It starts emitting once added and
// runs on its own; a finite effect stops emitting after its duration and
// goes quiet when its last particles die out. Parsed files are cached.
// Whatever its file says, one step tries at most maxParticles births, and a
// particle that would not live a whole frame is not born. An effect that
// lies wholly outside the view, with every place its particles can reach,
// stands still and draws nothing (the play screen parks one far away): time
// runs for it again once it comes into sight, so one parked from the start
// begins there as if new. When it first runs, an effect whose particles
// could blend far more than the view (kMostParticleViews) is refused.
#pragma once

#include "engine/Node.h"
#include "engine/ParticleConfig.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

class ParticleEffect : public Node {
public:
    // A file that cannot be read gives an effect that draws a placeholder
    // and one log line, never nullptr.
    static std::unique_ptr<ParticleEffect> create(const std::string& plistFile);
    explicit ParticleEffect(const std::string& plistFile);
    ~ParticleEffect() override;

    // One step of the simulation; called by the stage.
    void update(Ticks dt);
    int particleCount() const;
    // Emitting, or still showing particles.
    bool isActive() const;
    // Births tried since the start, the lived and the stillborn alike: the
    // measure of the emitter's work.
    std::uint64_t birthsTried() const { return birthsTried_; }
    const std::string& file() const { return file_; }
    const ParticleConfig& config() const { return *config_; }
    std::uint64_t addedFrame() const { return addedFrame_; }

    void draw(DrawList& list, const Transform& toWorld, float parentOpacity) override;
    NodeInfo describe() const override { return {"particle", file_, {}, -1}; }
    // Whether the effect and every place its particles can reach lie wholly
    // outside a view of this size, under this node-to-view transform.
    bool isOutOfSight(const Transform& toWorld, Size view) const;

    // One living particle, in the node's space with the emitter at its origin.
    struct Particle {
        Point pos;
        Point origin;        // the birth point, around which radial particles turn
        Ticks ticksLeft = 0; // whole ticks, so a particle dies exactly when its life is over
        // gravity mode
        Point velocity;
        float radialAccel = 0, tangentialAccel = 0;
        // radial mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        // both
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        ParticleColor color, deltaColor;
    };
    // The living particles, to be looked at (the benchmarks replay them).
    const std::vector<Particle>& particles() const { return particles_; }

private:
    // The births' numbers: a small generator (PCG32) seeded from the file's
    // name, so that the same file gives the same effect on every run.
    struct Random {
        std::uint64_t state;
        explicit Random(std::uint32_t seed) : state(seed + 0x853c49e6748fea9bULL) { next(); }
        std::uint32_t next() {
            const std::uint64_t old = state;
            state = old * 6364136223846793005ULL + 1442695040888963407ULL;
            const auto shifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
            const auto turn = static_cast<unsigned>(old >> 59);
            return (shifted >> turn) | (shifted << ((32 - turn) & 31));
        }
        // Evenly spread over -1..1.
        float unit() { return static_cast<float>(next() >> 8) * 0x1p-23f - 1.0f; }
    };

    void emit();
    // Whether the file's particles, at their largest and all at once, stay
    // within the bounds of Limits.h for this view; if not, the effect
    // becomes the placeholder, with one log line.
    bool fitsTheView(const Transform& toWorld, Size view);

    std::string file_;
    std::shared_ptr<const ParticleConfig> config_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    Random random_;
    float reach_ = 0; // see reachOf()
    double emitCarry_ = 0;
    Ticks elapsed_ = 0;
    std::uint64_t birthsTried_ = 0;
    std::uint64_t addedFrame_ = 0;
    bool placeholder_ = false;
    bool measured_ = false;
};

} // namespace engine
