#include "engine/ParticleEffect.h"

#include "engine/DrawList.h"
#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/ParticleFiles.h"
#include "engine/ParticleMotion.h"
#include "engine/Stage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace engine {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
constexpr int kGlOne = 1;
constexpr int kGlSrcAlpha = 770;

// The same file gives the same effect on every run, so a replay's
// snapshots compare equal.
std::uint32_t seedFor(const std::string& file) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : file)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

BlendMode blendFor(const ParticleConfig& c) {
    if (c.blendFuncDestination == kGlOne && (c.blendFuncSource == kGlSrcAlpha || c.blendFuncSource == kGlOne))
        return BlendMode::Add;
    return BlendMode::Blend;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// round(clamp01(unit) * 255), halves away from zero as std::lround has them,
// without its call: it runs four times for every particle of every frame.
// In double the half is added exactly, so truncating the sum rounds.
std::uint8_t toByte(float unit) {
    const float scaled = clamp01(unit) * 255.0f;
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

// How much a transform stretches a length at most: the largest singular
// value of its linear part.
float stretchOf(const Transform& t) {
    const float squares = t.a * t.a + t.b * t.b + t.c * t.c + t.d * t.d, det = t.a * t.d - t.b * t.c;
    return std::sqrt((squares + std::sqrt(std::max(squares * squares - 4 * det * det, 0.0f))) / 2);
}

// The largest side a particle of the file can have.
float largestSizeOf(const ParticleConfig& c) {
    return std::max({c.startParticleSize + std::abs(c.startParticleSizeVariance),
                     c.finishParticleSize + std::abs(c.finishParticleSizeVariance), 0.0f});
}

// How far from the emitter any corner of any particle of the effect can get,
// in the node's space, from the file's numbers alone. A particle moves only
// in steps that end inside its life, so it travels less than its life times
// the fastest it can go by its end.
float reachOf(const ParticleConfig& c) {
    const float life = std::max(c.particleLifespan + std::abs(c.particleLifespanVariance), 0.0f);
    const float size = largestSizeOf(c);
    float travel = 0;
    if (c.emitterType == 1) {
        travel = std::max(std::abs(c.maxRadius) + std::abs(c.maxRadiusVariance), std::abs(c.minRadius));
    } else {
        const float speed = std::abs(c.speed) + std::abs(c.speedVariance);
        const float accel = std::hypot(c.gravityx, c.gravityy) + std::abs(c.radialAcceleration) +
                            std::abs(c.radialAccelVariance) + std::abs(c.tangentialAcceleration) +
                            std::abs(c.tangentialAccelVariance);
        travel = (speed + accel * life) * life;
    }
    return std::hypot(c.sourcePositionVariancex, c.sourcePositionVariancey) + travel +
           size * std::numbers::sqrt2_v<float> / 2;
}

// The octagon of a picture's outline (Texture.h) in a picture of w x h
// texels: its eight corners clockwise from the left end of its top side, as
// (u, v) and (s, t) (-1..1, t up). False when it would leave out less than a
// tenth of the box: the box alone is drawn then.
bool octagonOf(const VisibleOutline& o, float w, float h, float corners[8][4]) {
    const int x0 = std::clamp(o.leastSum - o.top, o.left, o.right);
    const int x1 = std::clamp(o.mostDiff + o.top, x0, o.right);
    const int y2 = std::clamp(o.right - o.mostDiff, o.top, o.bottom);
    const int y3 = std::clamp(o.mostSum - o.right, y2, o.bottom);
    const int x4 = std::clamp(o.mostSum - o.bottom, o.left, o.right);
    const int x5 = std::clamp(o.leastDiff + o.bottom, o.left, x4);
    const int y6 = std::clamp(o.left - o.leastDiff, o.top, o.bottom);
    const int y7 = std::clamp(o.leastSum - o.left, o.top, y6);
    const int points[8][2] = {{x0, o.top},    {x1, o.top},    {o.right, y2}, {o.right, y3},
                              {x4, o.bottom}, {x5, o.bottom}, {o.left, y6},  {o.left, y7}};
    long long twice = 0;
    for (int k = 0; k < 8; ++k) {
        const int* a = points[k];
        const int* b = points[(k + 1) % 8];
        twice += static_cast<long long>(a[0]) * b[1] - static_cast<long long>(b[0]) * a[1];
    }
    const long long box = static_cast<long long>(o.right - o.left) * (o.bottom - o.top);
    if (std::llabs(twice) * 10 > box * 2 * 9) return false;
    for (int k = 0; k < 8; ++k) {
        const float u = static_cast<float>(points[k][0]) / w, v = static_cast<float>(points[k][1]) / h;
        corners[k][0] = u;
        corners[k][1] = v;
        corners[k][2] = 2 * u - 1;
        corners[k][3] = 1 - 2 * v;
    }
    return true;
}

const std::shared_ptr<const ParticleConfig>& emptyConfig() {
    static const auto empty = std::make_shared<const ParticleConfig>();
    return empty;
}

} // namespace

std::unique_ptr<ParticleEffect> ParticleEffect::create(const std::string& plistFile) {
    return std::make_unique<ParticleEffect>(plistFile);
}

ParticleEffect::ParticleEffect(const std::string& plistFile) : file_(plistFile), random_(seedFor(plistFile)) {
    Stage* stage = engine::stage();
    const bool drawn = stage && stage->view();
    if (drawn)
        config_ = stage->particleFiles().load(plistFile); // logs when it cannot
    else
        logLine(logTag(), "cannot load particle file \"%s\": no view to draw it in", plistFile.c_str());
    if (!config_) {
        config_ = emptyConfig();
        placeholder_ = true;
        reach_ = static_cast<float>(kPlaceholderSide) * std::numbers::sqrt2_v<float> / 2;
    } else {
        reach_ = reachOf(*config_);
        texture_ = stage->images().load(config_->textureFileName); // a placeholder, logged, when missing
        // The one allocation: the particles never outgrow it.
        particles_.reserve(static_cast<std::size_t>(config_->maxParticles));
    }
    if (stage) {
        addedFrame_ = stage->frameCount();
        stage->addParticleEffect(this);
    }
}

ParticleEffect::~ParticleEffect() {
    if (Stage* stage = engine::stage()) stage->removeParticleEffect(this);
}

int ParticleEffect::particleCount() const { return static_cast<int>(particles_.size()); }

bool ParticleEffect::isActive() const {
    bool emitting = config_->duration < 0 || elapsed_ < secondsToTicks(config_->duration);
    return (!placeholder_ && emitting) || !particles_.empty();
}

void ParticleEffect::emit() {
    const ParticleConfig& c = *config_;
    auto vary = [&](float base, float variance) { return base + variance * random_.unit(); };

    Particle p;
    p.ticksLeft = secondsToTicks(vary(c.particleLifespan, c.particleLifespanVariance));
    if (p.ticksLeft < kTicksPerFrame) return; // would die before it is seen to move
    const float life = static_cast<float>(ticksToSeconds(p.ticksLeft));
    p.origin = {vary(0, c.sourcePositionVariancex), vary(0, c.sourcePositionVariancey)};
    p.pos = p.origin;

    float startSize = std::max(vary(c.startParticleSize, c.startParticleSizeVariance), 0.0f);
    float endSize = std::max(vary(c.finishParticleSize, c.finishParticleSizeVariance), 0.0f);
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;

    float startRotation = vary(c.rotationStart, c.rotationStartVariance);
    p.rotation = startRotation;
    p.deltaRotation = (vary(c.rotationEnd, c.rotationEndVariance) - startRotation) / life;

    auto channel = [&](float start, float startVar, float finish, float finishVar, float& value,
                       float& delta) {
        value = clamp01(vary(start, startVar));
        delta = (clamp01(vary(finish, finishVar)) - value) / life;
    };
    channel(c.startColor.r, c.startColorVariance.r, c.finishColor.r, c.finishColorVariance.r, p.color.r,
            p.deltaColor.r);
    channel(c.startColor.g, c.startColorVariance.g, c.finishColor.g, c.finishColorVariance.g, p.color.g,
            p.deltaColor.g);
    channel(c.startColor.b, c.startColorVariance.b, c.finishColor.b, c.finishColorVariance.b, p.color.b,
            p.deltaColor.b);
    channel(c.startColor.a, c.startColorVariance.a, c.finishColor.a, c.finishColorVariance.a, p.color.a,
            p.deltaColor.a);

    float direction = vary(c.angle, c.angleVariance) * kRadiansPerDegree;
    if (c.emitterType == 1) {
        float startRadius = std::max(vary(c.maxRadius, c.maxRadiusVariance), 0.0f);
        p.radius = startRadius;
        p.deltaRadius = (c.minRadius - startRadius) / life;
        p.angle = direction;
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVariance) * kRadiansPerDegree;
        p.pos = p.origin + Point(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    } else {
        float speed = vary(c.speed, c.speedVariance);
        p.velocity = Point(std::cos(direction), std::sin(direction)) * speed;
        p.radialAccel = vary(c.radialAcceleration, c.radialAccelVariance);
        p.tangentialAccel = vary(c.tangentialAcceleration, c.tangentialAccelVariance);
    }
    particles_.push_back(p);
}

bool ParticleEffect::isOutOfSight(const Transform& toWorld, Size view) const {
    // The emitter is the node's origin; the transform stretches the reach by
    // at most its linear part's largest singular value. A pixel to spare for
    // rounding; a reach that is not finite never counts as out of sight.
    const float r = reach_ * stretchOf(toWorld) + 1.0f;
    return toWorld.tx + r < 0 || toWorld.tx - r > view.width || toWorld.ty + r < 0 ||
           toWorld.ty - r > view.height;
}

bool ParticleEffect::fitsTheView(const Transform& toWorld, Size view) {
    // At its largest, every particle at once: what the effect may blend.
    // A small view is measured as the smallest of kParticleMeasureView: the
    // effects a screen does not scale (a find's sparks) stay as they are.
    const double width = std::max<double>(view.width, kParticleMeasureView.first);
    const double height = std::max<double>(view.height, kParticleMeasureView.second);
    const double side = static_cast<double>(largestSizeOf(*config_)) * stretchOf(toWorld);
    const double views = config_->maxParticles * side * side / (width * height);
    if (side <= kLargestParticleViewSides * std::max(width, height) && views <= kMostParticleViews)
        return true;
    logLine(logTag(),
            "cannot show particle file \"%s\": its particles may be %.0f pixels a side and cover %.1f views, "
            "more than %.0f",
            file_.c_str(), side, views, kMostParticleViews);
    config_ = emptyConfig();
    texture_.reset();
    particles_ = {};
    placeholder_ = true;
    reach_ = static_cast<float>(kPlaceholderSide) * std::numbers::sqrt2_v<float> / 2;
    drawingChanged();
    return false;
}

void ParticleEffect::update(Ticks dt) {
    if (dt <= 0 || placeholder_) return;
    if (const Stage* stage = engine::stage(); stage && stage->view()) {
        const Transform toWorld = toAncestor(nullptr);
        // Measured once, where it first runs: the node's scale counts.
        if (!measured_) {
            measured_ = true;
            if (!fitsTheView(toWorld, stage->visibleSize())) return;
        }
        if (isOutOfSight(toWorld, stage->visibleSize())) return;
    }
    const ParticleConfig& c = *config_;
    // Whatever lives moves, and whatever is born shows.
    if (!particles_.empty()) drawingChanged();
    const float seconds = static_cast<float>(ticksToSeconds(dt));
    const bool radial = c.emitterType == 1;
    const Point gravity(c.gravityx, c.gravityy);

    // Move the living; the dead are swapped out, so order changes but
    // nothing is allocated or shifted.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.ticksLeft -= dt;
        if (p.ticksLeft <= 0) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        moveParticle(p, radial, gravity, seconds);
        ++i;
    }

    // Emit for the part of this step that lies inside the duration, at
    // maxParticles / particleLifespan a second.
    Ticks before = elapsed_;
    elapsed_ += dt;
    Ticks emitTicks = dt;
    if (c.duration >= 0) emitTicks = std::clamp<Ticks>(secondsToTicks(c.duration) - before, 0, dt);
    if (emitTicks == 0 || c.particleLifespan <= 0) return;
    // The longest life a particle can draw; the same float sum as emit()'s,
    // so that no particle it would bear is lost here.
    if (secondsToTicks(c.particleLifespan + c.particleLifespanVariance) < kTicksPerFrame) return;
    const double perTick = c.maxParticles / (static_cast<double>(c.particleLifespan) * kTicksPerSecond);
    emitCarry_ += perTick * static_cast<double>(emitTicks);
    const auto capacity = static_cast<std::size_t>(c.maxParticles);
    // The tolerance keeps a rate that is a whole number per second from
    // losing one particle to rounding.
    constexpr double kTolerance = 1e-9;
    // A lifespan near 0 asks for births without end, most of them too short
    // to be born; a step tries at most the capacity's worth, so its work
    // stays bounded whatever the file says.
    for (std::size_t tries = 0;
         tries < capacity && emitCarry_ + kTolerance >= 1.0 && particles_.size() < capacity; ++tries) {
        if (tries == 0) drawingChanged();
        emit();
        ++birthsTried_;
        emitCarry_ -= 1.0;
    }
    // At capacity no debt builds up, or freed slots would fill in a burst.
    emitCarry_ = std::min(emitCarry_, 1.0);
}

void ParticleEffect::draw(DrawList& list, const Transform& toWorld, float parentOpacity) {
    // What it draws changes only in update(), which says so.
    drawnFromOwnLook();
    if (const Stage* stage = engine::stage(); stage && isOutOfSight(toWorld, stage->visibleSize())) return;
    const float alpha = parentOpacity * static_cast<float>(opacity()) / 255.0f;
    const Color tint = color();
    if (placeholder_) {
        const float h = static_cast<float>(kPlaceholderSide) / 2;
        const Point corners[4] = {toWorld.apply({-h, -h}), toWorld.apply({h, -h}), toWorld.apply({h, h}),
                                  toWorld.apply({-h, h})};
        list.addQuad(nullptr, BlendMode::Blend, corners, Color{255, 0, 255}, toByte(alpha));
        return;
    }
    DeviceTexture* texture = texture_ ? texture_->device() : nullptr;
    // Where the device draws parts exactly, each quad covers only the part
    // of the picture that shows (with the texels a smooth filter reads round
    // it): the very part of the particle's square that its texture
    // coordinates give, so it looks the same, without blending the
    // transparent rest. (s, t) run from -1 to 1 over the square, s to the
    // right and t up.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // A turned particle of a round picture is the octagon inside that box,
    // as three quads that meet edge to edge: its corners (u, v, s, t).
    bool octagon = false;
    float corners[8][4] = {};
    if (list.partsExact() && texture_ && texture_->width() > 0 && texture_->height() > 0) {
        const VisibleOutline& shown = texture_->visibleOutline();
        if (shown.isEmpty()) return; // it would blend nothing
        const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
        u0 = static_cast<float>(shown.left) / w;
        u1 = static_cast<float>(shown.right) / w;
        v0 = static_cast<float>(shown.top) / h;
        v1 = static_cast<float>(shown.bottom) / h;
        octagon = octagonOf(shown, w, h, corners);
    }
    const float s0 = 2 * u0 - 1, s1 = 2 * u1 - 1, t0 = 1 - 2 * v1, t1 = 1 - 2 * v0;
    const BlendMode blend = blendFor(*config_);
    // The node's tint as factors, worked out once rather than divided out
    // for every particle.
    const float tintR = tint.r / 255.0f, tintG = tint.g / 255.0f, tintB = tint.b / 255.0f;
    // The node's transform once per particle: its centre into the view, and
    // two half-axes through the transform's linear part.
    const float ma = toWorld.a, mb = toWorld.b, mc = toWorld.c, md = toWorld.d;
    const float top = list.viewHeight();
    Vertex* v = list.beginQuads(particles_.size() * (octagon ? 3 : 1));
    std::size_t written = 0;
    for (const Particle& p : particles_) {
        const std::uint8_t a = toByte(p.color.a * alpha);
        // Nothing to see: fully transparent, or no size at all.
        if (a == 0 || p.size <= 0) continue;
        const float h = p.size / 2;
        // Rotation is clockwise on screen, and the node's space has y up.
        float cs = h, sn = 0;
        if (p.rotation != 0) {
            const float radians = -p.rotation * kRadiansPerDegree;
            cs = std::cos(radians) * h;
            sn = std::sin(radians) * h;
        }
        // Half-axes (cs, sn) and (-sn, cs) in node space, under the transform;
        // the view's y points down.
        const float ux = ma * cs + mc * sn, uy = mb * cs + md * sn;
        const float vx = mc * cs - ma * sn, vy = md * cs - mb * sn;
        const Point c = toWorld.apply(p.pos);
        const float cy = top - c.y;
        const std::uint8_t r = toByte(p.color.r * tintR), g = toByte(p.color.g * tintG),
                           b = toByte(p.color.b * tintB);
        // The corner (s, t) lies at c + s u + t v, the view's y down.
        if (octagon && sn != 0) {
            Vertex at[8];
            for (int k = 0; k < 8; ++k) {
                const float s = corners[k][2], t = corners[k][3];
                at[k] = {c.x + s * ux + t * vx, cy - s * uy - t * vy, r, g, b, a,
                         corners[k][0],         corners[k][1]};
            }
            // The middle, the right and the left: each a convex quad.
            static constexpr int kPieces[3][4] = {{0, 1, 4, 5}, {1, 2, 3, 4}, {5, 6, 7, 0}};
            for (const auto& piece : kPieces) {
                for (int k = 0; k < 4; ++k)
                    v[k] = at[piece[k]];
                v += 4;
            }
            written += 3;
            continue;
        }
        const float leftX = s0 * ux, leftY = s0 * uy, rightX = s1 * ux, rightY = s1 * uy;
        const float bottomX = t0 * vx, bottomY = t0 * vy, topX = t1 * vx, topY = t1 * vy;
        v[0] = {c.x + leftX + bottomX, cy - leftY - bottomY, r, g, b, a, u0, v1};
        v[1] = {c.x + rightX + bottomX, cy - rightY - bottomY, r, g, b, a, u1, v1};
        v[2] = {c.x + rightX + topX, cy - rightY - topY, r, g, b, a, u1, v0};
        v[3] = {c.x + leftX + topX, cy - leftY - topY, r, g, b, a, u0, v0};
        v += 4;
        ++written;
    }
    list.endQuads(texture, blend, written);
}

} // namespace engine
