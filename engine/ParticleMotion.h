// One particle's move over one step: the integration the effect runs on its
// living particles every frame. It lives in a header, inline, so that the
// effect's loop compiles to what it was when the step was written in it,
// and so that the frame benchmarks' bare loop moves its particles with this
// very code instead of a copy that could drift from it.
#pragma once

#include "engine/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace engine {

// radial: the effect's emitter turns its particles around their birth
// points; otherwise gravity, radial and tangential accelerations move them.
inline void moveParticle(ParticleEffect::Particle& p, bool radial, Point gravity, float seconds) {
    if (radial) {
        p.angle += p.degreesPerSecond * seconds;
        p.radius = std::max(p.radius + p.deltaRadius * seconds, 0.0f);
        p.pos = p.origin + Point(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    } else {
        Point outward;
        float length = std::hypot(p.pos.x, p.pos.y);
        if (length > 0) outward = p.pos * (1.0f / length);
        Point tangential(-outward.y, outward.x);
        Point accel = gravity + outward * p.radialAccel + tangential * p.tangentialAccel;
        p.velocity = p.velocity + accel * seconds;
        p.pos = p.pos + p.velocity * seconds;
    }
    p.size = std::max(p.size + p.deltaSize * seconds, 0.0f);
    p.rotation += p.deltaRotation * seconds;
    p.color.r += p.deltaColor.r * seconds;
    p.color.g += p.deltaColor.g * seconds;
    p.color.b += p.deltaColor.b * seconds;
    p.color.a += p.deltaColor.a * seconds;
}

} // namespace engine
