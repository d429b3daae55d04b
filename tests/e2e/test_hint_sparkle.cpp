// The hint's sparkle, played on the real play screen in this process (the
// harness's records do not count particles): it burns over the hinted object
// while the object swells, then dies out by itself. Frames are fed one fixed
// step at a time, so the game time is exact whatever the machine does.
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/Screens.h"
#include "tests/support/PlayThrough.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

using namespace bwtest;

namespace {

constexpr int kFramesPerSecond = 60;
// The hinted object swells over 0.5 s and shrinks back over 0.5 s.
constexpr double kSwellSeconds = 1.0;

class HintSparkle : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        installed_.emplace(platform_);
        quiet_route_.emplace(&quiet_, false);
        stage_ = std::make_unique<engine::Stage>(engine::StageConfig{BW_ASSETS, "", {}}, &quiet_);
        stage_->setView(platform_.createView("Bramblewick", {}));
        MUSIC = 1;
        HINTS = 2;
        score = 0;
        LEVEL = GetParam();
        stage_->start(makePlayScene());
        play_ = stage_->runningLayer();
        ASSERT_NE(play_, nullptr);
    }
    void TearDown() override {
        stage_.reset();
        quiet_route_.reset();
        installed_.reset();
        LEVEL = 0;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage_->frame(engine::kTicksPerFrame);
    }
    void tapNode(const std::string& name) {
        const engine::Node* node = play_->lastDescendantNamed(name);
        ASSERT_NE(node, nullptr) << name;
        const engine::Point at(node->box().midX(), node->box().midY());
        stage_->queueTouch(engine::TouchPhase::Down, at);
        frames(1);
        stage_->queueTouch(engine::TouchPhase::Up, at);
        frames(1);
    }
    engine::ParticleEffect* sparkle() const {
        return dynamic_cast<engine::ParticleEffect*>(play_->lastDescendantNamed("hintEffect"));
    }

    engine::Layer* play_ = nullptr;

private:
    backend::headless::Platform platform_{engine::Size(1024, 768)};
    engine::Observer quiet_;
    std::optional<engine::Platform::Install> installed_;
    std::optional<engine::LogRoute> quiet_route_;
    std::unique_ptr<engine::Stage> stage_;
};

} // namespace

TEST_P(HintSparkle, BurnsWhileTheObjectSwellsThenDiesOut) {
    frames(1); // started without a fade: it hears touches at once
    tapNode("hintButton");
    engine::ParticleEffect* effect = sparkle();
    ASSERT_NE(effect, nullptr) << "the hint lit no sparkle";
    EXPECT_EQ(HINTS, 1);

    // The tap's down came one frame ago; the effect has run since.
    frames(kFramesPerSecond / 2 - 1);
    EXPECT_GT(effect->particleCount(), 0) << "no sparkle half way through the swell";

    // The longest a particle of this file can live, then a frame to spare.
    const engine::ParticleConfig& file = effect->config();
    const double longestLife = file.particleLifespan + std::abs(file.particleLifespanVariance);
    const int untilOut = static_cast<int>(std::ceil((kSwellSeconds + longestLife) * kFramesPerSecond)) -
                         kFramesPerSecond / 2 + 1;
    frames(untilOut);
    EXPECT_EQ(effect->particleCount(), 0) << "still burning " << kSwellSeconds + longestLife
                                          << " s after the hint (its duration: " << file.duration << " s)";
    EXPECT_FALSE(effect->isActive());
    // Out, not taken away: the screen keeps the node.
    EXPECT_EQ(sparkle(), effect);

    // Long after, nothing lights again.
    frames(80 * kFramesPerSecond);
    EXPECT_EQ(effect->particleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, HintSparkle, ::testing::Values(1, 6, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });
