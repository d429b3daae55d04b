// libFuzzer target: any bytes as a particle effect's ".plist" file. The
// reader must refuse or accept them without a crash, a leak or a hang, and
// what it accepts must be an effect the particle effect can run: a bounded
// particle count and finite numbers.
#include "engine/ParticleConfig.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void expectFinite(float value) {
    if (!std::isfinite(value)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto config = engine::parseParticleConfig(text, &error);
    if (!config) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    const engine::ParticleConfig& c = *config;
    if (c.maxParticles < 0 || c.maxParticles > 10000 || c.maxParticles != std::floor(c.maxParticles))
        std::abort();
    if (c.particleLifespan < 0 || c.particleLifespanVariance < 0) std::abort();
    if (c.emitterType != 0 && c.emitterType != 1) std::abort();
    for (float v : {c.particleLifespan, c.duration, c.angle, c.speed, c.gravityx, c.gravityy,
                    c.startParticleSize, c.finishParticleSize, c.maxRadius, c.minRadius, c.rotatePerSecond,
                    c.startColor.r, c.startColor.a, c.finishColorVariance.b})
        expectFinite(v);
    return 0;
}
