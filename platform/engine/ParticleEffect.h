// A particle effect from a ".plist" file. It starts emitting once added and
// runs on its own; a finite effect stops emitting after its duration and
// goes quiet when its last particles die out. Parsed files are cached.
// Whatever its file says, one step tries at most maxParticles births, and a
// particle that would not live a whole frame is not born.
#pragma once

#include "Node.h"
#include "ParticleConfig.h"

#include <cstdint>
#include <memory>
#include <random>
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
    void emit();

    std::string file_;
    std::shared_ptr<const ParticleConfig> config_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    std::mt19937 random_;
    double emitCarry_ = 0;
    Ticks elapsed_ = 0;
    std::uint64_t birthsTried_ = 0;
    std::uint64_t addedFrame_ = 0;
    bool placeholder_ = false;
};

} // namespace engine
