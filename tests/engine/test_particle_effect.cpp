// Particle effects: emission at maxParticles / particleLifespan a second in
// both modes, endless and finite effects, repeatable runs, placeholders for
// files that are missing, and lifespans too short to emit at any rate.
#include "engine/DrawList.h"
#include "engine/ParticleEffect.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace engine;
using enginetest::HeadlessEngine;
using enginetest::TempDir;

namespace {

std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

std::string real(const char* key, const std::string& value) {
    return std::string("<key>") + key + "</key><real>" + value + "</real>";
}

std::string real(const char* key, double value) { return real(key, std::to_string(value)); }

// 100 particles living 2 s: 50 are born each second.
std::string effect(int emitterType, double duration, const char* texture = "dot.png") {
    return plist(real("maxParticles", 100) + real("particleLifespan", 2) + real("duration", duration) +
                 real("emitterType", emitterType) + real("angle", 90) + real("angleVariance", 30) +
                 real("speed", 60) + real("speedVariance", 20) + real("gravityy", -40) +
                 real("maxRadius", 100) + real("minRadius", 10) + real("rotatePerSecond", 90) +
                 real("startParticleSize", 8) + real("finishParticleSize", 2) + real("startColorRed", 1) +
                 real("startColorAlpha", 1) + real("finishColorAlpha", 0.5) +
                 "<key>textureFileName</key><string>" + texture + "</string>");
}

class ParticleEffectTest : public ::testing::Test {
protected:
    ParticleEffectTest() {
        enginetest::writeSolidPng(dir.file("dot.png"), 4, 4, {255, 255, 255, 255});
        enginetest::writeFile(dir.file("gravity.plist"), effect(0, -1));
        enginetest::writeFile(dir.file("radial.plist"), effect(1, -1));
        enginetest::writeFile(dir.file("burst.plist"), effect(0, 0.5));
        enginetest::writeFile(dir.file("notexture.plist"), effect(0, -1, "nope.png"));
        engine = std::make_unique<HeadlessEngine>(dir.path());
    }

    void runSeconds(double seconds) {
        for (int f = 0; f < static_cast<int>(std::lround(seconds * 60)); ++f)
            engine->stage->frame(kTicksPerFrame);
    }

    // Centre of each drawn particle, in view pixels (origin top-left).
    static std::vector<Point> centres(ParticleEffect& system) {
        DrawList list;
        list.setViewHeight(0);
        system.draw(list, Transform{}, 1.0f);
        std::vector<Point> result;
        const auto& v = list.vertices();
        for (std::size_t i = 0; i + 3 < v.size(); i += 4)
            result.push_back({(v[i].x + v[i + 2].x) / 2, -(v[i].y + v[i + 2].y) / 2});
        return result;
    }

    TempDir dir;
    std::unique_ptr<HeadlessEngine> engine;
};

} // namespace

TEST_F(ParticleEffectTest, OneSecondEmitsRateParticlesInEitherMode) {
    auto gravity = ParticleEffect::create("gravity.plist");
    auto radial = ParticleEffect::create("radial.plist");
    runSeconds(1);
    EXPECT_EQ(gravity->particleCount(), 50);
    EXPECT_EQ(radial->particleCount(), 50);
    // Gravity particles fly off upwards (angle 90 +- 30, then pulled down a
    // little; the newest are still at the emitter); radial ones circle
    // between the two radii.
    for (Point p : centres(*gravity))
        EXPECT_GE(p.y, 0);
    for (Point p : centres(*radial)) {
        float r = std::hypot(p.x, p.y);
        EXPECT_GE(r, 10 - 0.01f);
        EXPECT_LE(r, 100 + 0.01f);
    }
}

TEST_F(ParticleEffectTest, AnEndlessEffectStillEmitsAfterTenSeconds) {
    auto system = ParticleEffect::create("gravity.plist");
    runSeconds(10);
    // Each particle lives 2 s: anything alive now was born after 8 s.
    EXPECT_EQ(system->particleCount(), 100);
    EXPECT_TRUE(system->isActive());
    runSeconds(1.0 / 60);
    EXPECT_EQ(system->particleCount(), 100);
}

TEST_F(ParticleEffectTest, AFiniteBurstStopsEmittingAndEmpties) {
    auto system = ParticleEffect::create("burst.plist");
    runSeconds(0.5);
    EXPECT_EQ(system->particleCount(), 25);
    runSeconds(1.0);
    EXPECT_EQ(system->particleCount(), 25); // no more born, none died yet
    EXPECT_TRUE(system->isActive());
    runSeconds(1.0);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isActive());
}

TEST_F(ParticleEffectTest, AnEffectMadeDuringAFrameStartsOnTheNext) {
    runSeconds(1);
    auto system = ParticleEffect::create("gravity.plist");
    EXPECT_EQ(system->addedFrame(), 60u);
    runSeconds(1);
    EXPECT_EQ(system->particleCount(), 50);
}

TEST_F(ParticleEffectTest, PauseHoldsTheEffect) {
    auto system = ParticleEffect::create("gravity.plist");
    runSeconds(0.5);
    engine->stage->pause();
    runSeconds(3);
    engine->stage->resume();
    EXPECT_EQ(system->particleCount(), 25);
}

TEST_F(ParticleEffectTest, TheSameEffectRunsTheSameEveryTime) {
    auto first = ParticleEffect::create("gravity.plist");
    auto second = ParticleEffect::create("gravity.plist");
    runSeconds(1.5);
    auto a = centres(*first), b = centres(*second);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]);
}

TEST_F(ParticleEffectTest, AMissingTextureDrawsPlaceholderParticlesWithOneLogLine) {
    auto system = ParticleEffect::create("notexture.plist");
    runSeconds(1);
    EXPECT_EQ(system->particleCount(), 50);
    EXPECT_EQ(engine->observer.logsContaining("nope.png"), 1);
    DrawList own;
    system->draw(own, Transform{}, 1.0f);
    EXPECT_EQ(own.vertices().size(), 50u * 4);
    ASSERT_FALSE(own.batches().empty());
    EXPECT_NE(own.batches()[0].texture, nullptr); // the magenta placeholder texture
}

TEST_F(ParticleEffectTest, AMissingFileDrawsAMagentaSquareWithOneLogLine) {
    auto system = ParticleEffect::create("absent.plist");
    runSeconds(1);
    EXPECT_EQ(engine->observer.logsContaining("absent.plist"), 1);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isActive());
    DrawList list;
    system->draw(list, Transform{}, 1.0f);
    ASSERT_EQ(list.vertices().size(), 4u);
    const Vertex& v = list.vertices()[0];
    EXPECT_EQ((std::array<int, 4>{v.r, v.g, v.b, v.a}), (std::array<int, 4>{255, 0, 255, 255}));
    EXPECT_FLOAT_EQ(list.vertices()[2].x - v.x, 64);
}

TEST_F(ParticleEffectTest, BrokenFilesOfEveryKindGiveThePlaceholder) {
    enginetest::writeFile(dir.file("truncated.plist"), effect(0, -1).substr(0, 80));
    enginetest::writeFile(dir.file("garbage.plist"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    for (const char* file : {"truncated.plist", "garbage.plist", "../escape.plist", ""}) {
        auto system = ParticleEffect::create(file);
        runSeconds(0.1);
        EXPECT_EQ(system->particleCount(), 0) << file;
        DrawList list;
        system->draw(list, Transform{}, 1.0f);
        EXPECT_EQ(list.vertices().size(), 4u) << file;
    }
}

TEST_F(ParticleEffectTest, BlendFactorsChooseTheBlendMode) {
    struct Case {
        int source, destination;
        BlendMode mode;
    };
    const Case cases[] = {{770, 771, BlendMode::Blend},
                          {770, 1, BlendMode::Add},
                          {1, 1, BlendMode::Add},
                          {1, 771, BlendMode::Blend},
                          {0, 0, BlendMode::Blend}};
    for (const auto& c : cases) {
        const std::string name =
            "blend" + std::to_string(c.source) + "_" + std::to_string(c.destination) + ".plist";
        enginetest::writeFile(
            dir.file(name),
            plist(real("maxParticles", 10) + real("particleLifespan", 1) + real("duration", -1) +
                  real("startParticleSize", 4) + real("startColorAlpha", 1) + real("finishColorAlpha", 1) +
                  real("blendFuncSource", c.source) + real("blendFuncDestination", c.destination) +
                  "<key>textureFileName</key><string>dot.png</string>"));
        auto system = ParticleEffect::create(name);
        system->update(kTicksPerSecond);
        DrawList list;
        system->draw(list, Transform{}, 1.0f);
        ASSERT_FALSE(list.batches().empty()) << name;
        EXPECT_EQ(list.batches()[0].blend, c.mode) << name;
    }
}

TEST_F(ParticleEffectTest, ADestroyedEffectIsNoLongerStepped) {
    auto gone = ParticleEffect::create("gravity.plist");
    auto kept = ParticleEffect::create("radial.plist");
    runSeconds(0.1);
    gone.reset();
    // Stepping the destroyed one would touch freed memory under the
    // sanitizer; the one left goes on being stepped as before.
    runSeconds(0.9);
    EXPECT_EQ(kept->particleCount(), 50);
    EXPECT_TRUE(kept->isActive());
}

// Gravity mode's two accelerations, each with its sign. The particles start
// still, spread around the emitter, so only the accelerations move them:
// radial pushes each away from the emitter (pulls it in when negative),
// tangential turns it anticlockwise, y up (clockwise when negative).
TEST_F(ParticleEffectTest, RadialAndTangentialAccelerationsPushOutwardAndTurnAnticlockwise) {
    struct Case {
        const char* file;
        double radial, tangential;
        int outward; // +1: farther from the emitter, -1: nearer, 0: as far
        int turn;    // +1: anticlockwise, -1: clockwise, 0: not at all
    };
    const Case cases[] = {
        {"still.plist", 0, 0, 0, 0},          {"outward.plist", 300, 0, +1, 0},
        {"inward.plist", -300, 0, -1, 0},     {"anticlockwise.plist", 0, 300, +1, +1},
        {"clockwise.plist", 0, -300, +1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        enginetest::writeFile(
            dir.file(c.file),
            plist(real("maxParticles", 20) + real("particleLifespan", 10) + real("duration", -1) +
                  real("emitterType", 0) + real("sourcePositionVariancex", 50) +
                  real("sourcePositionVariancey", 50) + real("radialAcceleration", c.radial) +
                  real("tangentialAcceleration", c.tangential) + real("startParticleSize", 4) +
                  real("startColorAlpha", 1) + "<key>textureFileName</key><string>dot.png</string>"));
        auto effect = ParticleEffect::create(c.file);
        runSeconds(1);
        // Nothing dies within its 10 s, so particle i stays particle i.
        const std::vector<ParticleEffect::Particle> before = effect->particles();
        runSeconds(0.1);
        const auto& after = effect->particles();
        ASSERT_GE(before.size(), 1u);
        ASSERT_GE(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            const Point a = before[i].pos, b = after[i].pos;
            if (std::hypot(a.x, a.y) < 1) continue; // born on the emitter: no direction to go
            const float outward = std::hypot(b.x, b.y) - std::hypot(a.x, a.y);
            const float turn = a.x * b.y - a.y * b.x; // > 0: anticlockwise
            const auto sign = [](float v) { return std::abs(v) < 1e-3f ? 0 : (v > 0 ? 1 : -1); };
            if (c.outward != 0)
                EXPECT_EQ(sign(outward), c.outward) << "particle " << i;
            else
                EXPECT_NEAR(outward, 0, 1e-3) << "particle " << i;
            EXPECT_EQ(sign(turn / std::hypot(a.x, a.y)), c.turn) << "particle " << i;
        }
    }
}

// The emitter's rate is maxParticles / particleLifespan, so a lifespan near
// 0 asks for births without end, and a particle that short would die before
// it is seen to move. Whatever the file says, a frame tries at most the
// capacity's worth of births, and only particles that live a whole frame
// are born.
TEST_F(ParticleEffectTest, NoLifespanMakesAFrameWorkWithoutBound) {
    struct Case {
        const char* name;
        std::string lifespan, variance, maxParticles;
        bool someLive;
        std::string duration = "-1";
    };
    const Case cases[] = {
        {"a tenth of a microsecond", "1e-7", "0", "100", false},
        {"below the floats' normal range", "1e-40", "0", "100", false},
        {"zero", "0", "0", "100", false},
        {"negative", "-2", "0", "100", false},
        {"NaN", "nan", "0", "100", false},
        {"infinity", "inf", "0", "100", false},
        {"not nothing, but under a frame", "0.01", "0", "100", false},
        {"the largest capacity", "1e-7", "0", "1e12", false},
        {"NaN variance", "1e-7", "nan", "100", false},
        {"long enough by variance, half the time", "1e-7", "1", "100", true},
        {"long enough by variance, seldom", "1e-7", "0.02", "100", true},
        {"for an endless duration", "1e-7", "0", "100", false, "inf"},
        {"for a NaN duration", "1e-7", "0", "100", false, "nan"},
    };
    constexpr int kFrames = 30;
    for (const auto& c : cases) {
        const std::string name = "short" + std::to_string(&c - cases) + ".plist";
        enginetest::writeFile(
            dir.file(name),
            plist(real("maxParticles", c.maxParticles) + real("particleLifespan", c.lifespan) +
                  real("particleLifespanVariance", c.variance) + real("duration", c.duration) +
                  real("speed", 60) + "<key>textureFileName</key><string>dot.png</string>"));
        auto system = ParticleEffect::create(name);
        const auto capacity = static_cast<std::uint64_t>(system->config().maxParticles);
        int shortLived = 0;
        for (int f = 0; f < kFrames; ++f) {
            const auto before = static_cast<std::size_t>(system->particleCount());
            engine->stage->frame(kTicksPerFrame);
            // Those past the count before the frame were born in it, and have
            // all their life left.
            const auto& alive = system->particles();
            for (std::size_t i = before; i < alive.size(); ++i)
                shortLived += alive[i].ticksLeft < kTicksPerFrame;
        }
        EXPECT_EQ(shortLived, 0) << c.name;
        EXPECT_LE(system->birthsTried(), kFrames * capacity) << c.name;
        EXPECT_EQ(system->particleCount() > 0, c.someLive) << c.name;
    }
}

// Each particle is drawn as a square of its size, turned by its rotation and
// centred on it, mapped into the view by the node's transform.
TEST_F(ParticleEffectTest, ParticlesAreSquaresMappedByTheNodesTransform) {
    enginetest::writeFile(dir.file("turned.plist"),
                          plist(real("maxParticles", 40) + real("particleLifespan", 2) +
                                real("duration", -1) + real("speed", 50) + real("angleVariance", 180) +
                                real("startParticleSize", 10) + real("finishParticleSize", 4) +
                                real("rotationEnd", 270) + real("rotationEndVariance", 90) +
                                real("startColorAlpha", 1) + real("finishColorAlpha", 1) +
                                "<key>textureFileName</key><string>dot.png</string>"));
    auto effect = ParticleEffect::create("turned.plist");
    runSeconds(1);
    // Turned 30 degrees, stretched unevenly and skewed, then moved.
    const float c = std::cos(0.5236f), s = std::sin(0.5236f);
    const Transform toWorld = Transform{c * 2, s * 2, -s * 0.5f + c * 0.3f, c * 0.5f + s * 0.3f, 300, 200};
    DrawList list;
    list.setViewHeight(768);
    effect->draw(list, toWorld, 1.0f);
    const auto& particles = effect->particles();
    ASSERT_EQ(list.vertices().size(), particles.size() * 4);
    ASSERT_GT(particles.size(), 10u);
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const ParticleEffect::Particle& p = particles[i];
        const float h = p.size / 2, r = -p.rotation * std::numbers::pi_v<float> / 180;
        const float cs = std::cos(r) * h, sn = std::sin(r) * h;
        const Point corners[4] = {
            {-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {cs - sn, sn + cs}, {-cs - sn, -sn + cs}};
        for (int k = 0; k < 4; ++k) {
            const Point expected = toWorld.apply(p.pos + corners[k]);
            const Vertex& v = list.vertices()[i * 4 + static_cast<std::size_t>(k)];
            EXPECT_NEAR(v.x, expected.x, 1e-3) << "particle " << i << " corner " << k;
            EXPECT_NEAR(v.y, 768 - expected.y, 1e-3) << "particle " << i << " corner " << k;
        }
    }
}

TEST_F(ParticleEffectTest, ParticlesThatShowNothingAreNotDrawn) {
    struct Case {
        const char* name;
        double startSize, finishSize, startAlpha, finishAlpha;
    };
    const Case cases[] = {
        {"transparent", 8, 8, 0, 0},
        {"sizeless", 0, 0, 1, 1},
        {"under half a step of alpha", 8, 8, 0.001, 0.001},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.name) + ".plist";
        enginetest::writeFile(
            dir.file(name),
            plist(real("maxParticles", 20) + real("particleLifespan", 2) + real("duration", -1) +
                  real("startParticleSize", c.startSize) + real("finishParticleSize", c.finishSize) +
                  real("startColorAlpha", c.startAlpha) + real("finishColorAlpha", c.finishAlpha) +
                  "<key>textureFileName</key><string>dot.png</string>"));
        auto effect = ParticleEffect::create(name);
        runSeconds(1);
        EXPECT_EQ(effect->particleCount(), 10) << c.name << ": they live on";
        DrawList list;
        effect->draw(list, Transform{}, 1.0f);
        EXPECT_EQ(list.vertices().size(), 0u) << c.name;
        EXPECT_TRUE(list.batches().empty()) << c.name;
    }
}

// The play screen parks an effect far outside the view. While the effect and
// all its particles can reach lie outside, it neither moves nor draws; once
// in sight it runs, from where it stood.
TEST_F(ParticleEffectTest, AnEffectOutOfSightStandsStillUntilItComesIntoSight) {
    struct Case {
        const char* name;
        Point at;
        int afterOneSecond;
    };
    // gravity.plist's particles go at most 80 px/s plus 40 px/s/s for 2 s:
    // they stay within 320 px of the emitter.
    const Case cases[] = {
        {"parked far away", {10000, 10000}, 0},
        {"beyond its reach to the left", {-400, 300}, 0},
        {"beyond its reach above", {500, 768 + 400}, 0},
        {"outside, but within reach", {-200, 300}, 50},
        {"in the view", {500, 300}, 50},
    };
    for (const Case& c : cases) {
        auto effect = ParticleEffect::create("gravity.plist");
        effect->setPosition(c.at);
        runSeconds(1);
        EXPECT_EQ(effect->particleCount(), c.afterOneSecond) << c.name;
        DrawList list;
        list.setViewHeight(768);
        effect->draw(list, effect->toParent(), 1.0f);
        EXPECT_EQ(list.vertices().size(), static_cast<std::size_t>(c.afterOneSecond) * 4) << c.name;
        if (c.afterOneSecond != 0) continue;
        EXPECT_EQ(effect->birthsTried(), 0u) << c.name;
        effect->setPosition(500, 300);
        runSeconds(1);
        EXPECT_EQ(effect->particleCount(), 50) << c.name << ": it starts afresh in sight";
    }
}

// What counts as out of sight holds every particle: an emitter nearer the
// view than the farthest corner any particle reached is never out of sight.
TEST_F(ParticleEffectTest, NoParticleReachesFartherThanTheEffectsReach) {
    enginetest::writeFile(
        dir.file("wide.plist"),
        plist(real("maxParticles", 200) + real("particleLifespan", 1.5) +
              real("particleLifespanVariance", 0.5) + real("duration", -1) + real("angleVariance", 180) +
              real("speed", 40) + real("speedVariance", 40) + real("gravityx", -30) + real("gravityy", 50) +
              real("radialAcceleration", 20) + real("radialAccelVariance", 30) +
              real("tangentialAcceleration", -40) + real("sourcePositionVariancex", 30) +
              real("startParticleSize", 12) + real("startParticleSizeVariance", 4) +
              real("finishParticleSize", 20) + real("rotationEnd", 360) + real("startColorAlpha", 1) +
              real("finishColorAlpha", 1) + "<key>textureFileName</key><string>dot.png</string>"));
    for (const char* file : {"wide.plist", "radial.plist", "gravity.plist"}) {
        auto effect = ParticleEffect::create(file);
        float farthest = 0;
        for (int frame = 0; frame < 240; ++frame) {
            runSeconds(1.0 / 60);
            DrawList list;
            effect->draw(list, Transform{}, 1.0f);
            for (const Vertex& v : list.vertices())
                farthest = std::max({farthest, std::abs(v.x), std::abs(v.y)});
        }
        ASSERT_GT(farthest, 10) << file;
        const Size view = engine->stage->visibleSize();
        const Transform justLeft{1, 0, 0, 1, -farthest + 0.5f, view.height / 2};
        const Transform justBelow{1, 0, 0, 1, view.width / 2, -farthest + 0.5f};
        EXPECT_FALSE(effect->isOutOfSight(justLeft, view)) << file;
        EXPECT_FALSE(effect->isOutOfSight(justBelow, view)) << file;
        const Transform halved{0.5f, 0, 0, 0.5f, -farthest / 2 + 0.5f, view.height / 2};
        EXPECT_FALSE(effect->isOutOfSight(halved, view)) << file;
    }
}
