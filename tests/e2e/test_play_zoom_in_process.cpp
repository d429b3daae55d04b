// The play screen's answers to a touch screen's platform, run in this
// process on the headless backend (the harness never asks them): where a
// first finger's down may wait for a second finger, and that the view's
// hooks do nothing while the pause popup is open.
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/LevelsPlay.h"
#include "game/Screens.h"
#include "tests/support/PlayThrough.h"

#include <gtest/gtest.h>

using namespace bwtest;

namespace {

// Runs the play screen of level 1 inside the test's own process, so a test can ask the stage and
// the layer questions directly and step frames by hand. The constructor installs the headless
// platform, sets the game's globals and starts the scene. After that, input is queued on the stage
// and takes effect only when frames() runs.
class ZoomInProcess {
public:
    ZoomInProcess() {
        stage_ = std::make_unique<engine::Stage>(engine::StageConfig{BW_ASSETS, "", {}}, nullptr);
        stage_->setView(platform_.createView("Bramblewick", {}));
        // These globals outlive a test in the same process, so each one is set afresh before the
        // scene is made.
        MUSIC = 0;
        HINTS = 2;
        score = 0;
        LEVEL = 1;
        stage_->start(makePlayScene());
        play = stage_->runningLayer();
    }
    ~ZoomInProcess() {
        // The stage goes first, while LEVEL still holds the level it was started with.
        stage_.reset();
        LEVEL = 0;
    }
    engine::Stage& stage() { return *stage_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage_->frame(engine::kTicksPerFrame);
    }
    // The node must exist, since the lookup's result is used unchecked. The box is taken in the
    // play layer's coordinates.
    engine::Point centreOf(const std::string& name) const {
        const engine::Rect r = play->lastDescendantNamed(name)->boxIn(play);
        return {r.midX(), r.midY()};
    }
    // Down and up get a frame each, both at the point measured before the press.
    void tapNode(const std::string& name) {
        const engine::Point at = centreOf(name);
        stage_->queueTouch(engine::TouchPhase::Down, at);
        frames(1);
        stage_->queueTouch(engine::TouchPhase::Up, at);
        frames(1);
    }

    // Borrowed from the stage and taken once after the start, so it is good only while that layer
    // lives.
    engine::Layer* play = nullptr;

private:
    // Members are destroyed in reverse order, so the platform outlasts its installation and the
    // stage.
    backend::headless::Platform platform_{engine::Size(1024, 768)};
    engine::Platform::Install installed_{platform_};
    engine::LogRoute log_{nullptr, false};
    std::unique_ptr<engine::Stage> stage_;
};

} // namespace

TEST(PlayZoomInProcess, OnlyThePlayAreaOffTheButtonsWaitsForASecondFinger) {
    ZoomInProcess game;
    game.frames(1);
    EXPECT_TRUE(game.stage().waitsForSecondFinger({512, 384})) << "asked through the stage";
    struct Case {
        const char* what;
        engine::Point at;
        bool waits;
    };
    // The edges are exclusive: x 0 and y 630 do not wait, while x 1 with y 90.5 does.
    const Case cases[] = {
        {"the play area", {512, 384}, true},
        {"just inside the play area", {1, 90.5f}, true},
        {"the top band's line", {512, 630}, false},
        {"the bottom band", {512, 40}, false},
        {"the panel", {300, 700}, false},
        {"the left edge", {0, 384}, false},
        {"the hint button", game.centreOf("hintButton"), false},
        {"the pause button", game.centreOf("pauseButton"), false},
        {"the sound button", game.centreOf("soundButton"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game.play->waitsForSecondFinger(c.at), c.waits) << c.what;

    // Behind the pause popup nothing waits and the view stays put.
    game.tapNode("pauseButton");
    ASSERT_TRUE(game.stage().isPaused());
    EXPECT_FALSE(game.play->waitsForSecondFinger({512, 384}));
    game.stage().queueZoom(2, {512, 384});
    game.stage().queueZoomKey(engine::ZoomKey::In);
    game.frames(1);
    EXPECT_EQ(game.play->zoomView(), engine::ZoomView{});
    game.tapNode("resumeItem");
    game.stage().queueZoom(2, {512, 384});
    game.frames(1);
    // Exactly 2 also shows that the zoom and the key asked behind the popup were dropped, not kept
    // for later: 2 x 2 would have gone past 2, up to the largest zoom.
    EXPECT_EQ(game.play->zoomView().zoom, 2);
}
