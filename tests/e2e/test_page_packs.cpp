// The page's packs: the real loading screen and level select, built in this
// process, ask for the packs of the screen they lead to and are held until
// those are in; a touch that leads to no case, or one the game ignores in a
// fade, waits for nothing.
#include "app/PagePacks.h"
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/Screens.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class PagePacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        installed_.emplace(platform_);
        quiet_route_.emplace(&quiet_, false);
        stage_ = std::make_unique<engine::Stage>(engine::StageConfig{BW_ASSETS, "", {}}, &quiet_);
        stage_->setView(platform_.createView("Bramblewick", {}));
        LEVEL = 0;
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
    engine::Point middleOf(const std::string& name) {
        const engine::Node* node = stage_->runningLayer()->lastDescendantNamed(name);
        EXPECT_NE(node, nullptr) << name;
        return node ? engine::Point(node->box().midX(), node->box().midY()) : engine::Point();
    }
    // Steps until the packs ask to hold (at most `limit` steps); the steps run.
    int stepsUntilHeld(int limit) {
        for (int i = 0; i < limit; ++i) {
            if (packs_.holdStep(*stage_)) return i;
            frames(1);
        }
        return -1;
    }

    backend::headless::Platform platform_{engine::Size(1024, 768)};
    engine::Observer quiet_;
    std::optional<engine::Platform::Install> installed_;
    std::optional<engine::LogRoute> quiet_route_;
    std::unique_ptr<engine::Stage> stage_;
    std::vector<std::vector<std::string>> wanted_;
    PagePacks packs_{[this](const std::vector<std::string>& p) { wanted_.push_back(p); }};
};

// The bar fills by tick 100 (10.0 s) and hands over on tick 101: the hold
// comes between, so the screen that needs the packs is never built early.
TEST_F(PagePacksTest, TheLoadingScreenWaitsForTheHomeScreensPackWhenItsBarIsFull) {
    stage_->start(makeLoadingScene());
    const int held = stepsUntilHeld(700);
    ASSERT_GE(held, 0) << "never held";
    EXPECT_GE(held, 600) << "held before the bar was full";
    EXPECT_EQ(stage_->runningScene()->screenName(), "LoadingScreen");
    ASSERT_EQ(wanted_.size(), 1u);
    EXPECT_EQ(wanted_[0], std::vector<std::string>{"front"});
    EXPECT_EQ(packs_.missing(), std::vector<std::string>{"front"});
    packs_.arrived("front");
    EXPECT_TRUE(packs_.missing().empty());
    EXPECT_FALSE(packs_.holdStep(*stage_));
    frames(20);
    EXPECT_EQ(stage_->runningScene()->screenName(), "HelloWorld");
}

// Between two cases the loading screen leads to the next case: its packs.
TEST_F(PagePacksTest, TheLoadingScreenBeforeACaseWaitsForThatCase) {
    LEVEL = 4;
    packs_.arrived("front");
    packs_.arrived("play");
    stage_->start(makeLoadingScene());
    ASSERT_GE(stepsUntilHeld(700), 600);
    EXPECT_EQ(wanted_.back(), std::vector<std::string>{"case4"});
    packs_.arrived("case4");
    EXPECT_FALSE(packs_.holdStep(*stage_));
}

struct Touch {
    const char* node;
    std::vector<std::string> waitsFor; // empty: not held
};

class PagePacksLevels : public PagePacksTest, public ::testing::WithParamInterface<Touch> {};

TEST_P(PagePacksLevels, ATouchOnACaseWaitsForItsPacksAndNothingElseWaits) {
    stage_->start(makeLevelSelectScene());
    frames(1);
    packs_.arrived("front");
    const engine::Point at = middleOf(GetParam().node);
    EXPECT_EQ(packs_.holdTouchDown(*stage_, at), !GetParam().waitsFor.empty());
    EXPECT_EQ(packs_.missing(), GetParam().waitsFor);
    if (GetParam().waitsFor.empty()) return;
    EXPECT_EQ(wanted_.back(), GetParam().waitsFor);
    packs_.arrived("play");
    EXPECT_EQ(packs_.missing().size(), 1u);
    packs_.arrived(GetParam().waitsFor.back());
    EXPECT_TRUE(packs_.missing().empty());
    EXPECT_FALSE(packs_.holdTouchDown(*stage_, at)) << "held with its packs in";
}

INSTANTIATE_TEST_SUITE_P(Touches, PagePacksLevels,
                         ::testing::Values(Touch{"levelButtons[1]", {"play", "case1"}},
                                           Touch{"levelButtons[7]", {"play", "case7"}},
                                           Touch{"levelButtons[10]", {"play", "case10"}},
                                           Touch{"homeButton", {}}, Touch{"moreButton", {}}));

TEST_F(PagePacksTest, ATouchDuringTheLevelSelectsFadeWaitsForNothing) {
    stage_->start(makeHomeScene());
    frames(1);
    stage_->changeScreen(makeLevelSelectScene(), 1.0f);
    frames(1);
    ASSERT_TRUE(stage_->isFading());
    EXPECT_FALSE(packs_.holdTouchDown(*stage_, engine::Point(190, 520)));
    EXPECT_TRUE(wanted_.empty());
}

} // namespace
