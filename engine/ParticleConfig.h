// A particle effect as described by its ".plist" property-list file: an XML
// dictionary of numbers and one texture file name. Absent keys read as 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;
};

struct ParticleConfig {
    float maxParticles = 0;
    float particleLifespan = 0, particleLifespanVariance = 0;
    float duration = 0;  // -1: endless
    int emitterType = 0; // 0 gravity, 1 radial
    float sourcePositionVariancex = 0, sourcePositionVariancey = 0;
    float angle = 0, angleVariance = 0, speed = 0, speedVariance = 0;
    float gravityx = 0, gravityy = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    float startParticleSize = 0, startParticleSizeVariance = 0;
    float finishParticleSize = 0, finishParticleSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    ParticleColor startColor, startColorVariance, finishColor, finishColorVariance;
    int blendFuncSource = 770, blendFuncDestination = 771;
    std::string textureFileName;
};

// Reads a property list from memory. Returns nothing, and says why in
// *error, when the text is not a property list of this shape; numbers that
// are not finite or out of range are clamped to sane limits, so that no file
// can make an effect allocate without bound.
std::optional<ParticleConfig> parseParticleConfig(std::string_view xml, std::string* error);

} // namespace engine
