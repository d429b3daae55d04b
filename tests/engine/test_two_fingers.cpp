// The view's input through the stage: a second finger that pinches and
// pans with the first, and keeps the first finger's touch from the game
// once the gesture is on; zooms, pans and zoom keys handed to the running
// screen in the order queued; the screen's view told to the observer when
// it changes.
#include "tests/engine/FakePlatform.h"

#include "engine/Layer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;
using enginetest::FakeEngine;

namespace {

std::string pointText(Point p) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", p.x, p.y);
    return text;
}

// A screen that writes down what it hears, and keeps a view that follows
// the zooms and pans it is given (no bounds).
struct Listener : Layer {
    std::string heard;
    ZoomView current;
    bool build() override {
        if (!Layer::build()) return false;
        listenToTouches(true);
        return true;
    }
    bool touchDown(Touch* t) override {
        heard += "down " + pointText(t->location()) + "; ";
        return true;
    }
    void touchMove(Touch* t) override { heard += "move " + pointText(t->location()) + "; "; }
    void touchUp(Touch* t) override { heard += "up " + pointText(t->location()) + "; "; }
    void zoomBy(float factor, Point at) override {
        char text[64];
        std::snprintf(text, sizeof text, "zoom %g at %s; ", factor, pointText(at).c_str());
        heard += text;
        current.zoom *= factor;
    }
    void panBy(Point delta) override {
        heard += "pan " + pointText(delta) + "; ";
        current.pan = current.pan + delta;
    }
    void zoomKey(ZoomKey key) override { heard += key == ZoomKey::Reset ? "key 0; " : "key; "; }
    ZoomView zoomView() const override { return current; }
    bool waitsForSecondFinger(Point p) const override { return p.x < 500; }
};

struct Views : Observer {
    std::vector<ZoomView> told;
    std::vector<std::string> ignored;
    void view(const ZoomView& v) override { told.push_back(v); }
    void touch(TouchPhase, Point, bool, std::string_view why) override { ignored.emplace_back(why); }
};

// One queued event: finger 1 or 2 and its phase, at a point.
struct Event {
    int finger;
    TouchPhase phase;
    Point at;
};
using Frame = std::vector<Event>;

constexpr TouchPhase D = TouchPhase::Down, M = TouchPhase::Move, U = TouchPhase::Up;

} // namespace

TEST(TwoFingers, APinchOrPanNeverReachesTheGameAsATouch) {
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        const char* heard;
    };
    const Case cases[] = {
        {"one finger is the game's touch",
         {{{1, D, {10, 10}}}, {{1, M, {20, 10}}}, {{1, U, {20, 10}}}},
         "down 10,10; move 20,10; up 20,10; "},
        {"both downs in one step: the first never reaches the game",
         {{{1, D, {100, 100}}, {2, D, {200, 100}}},
          {{2, M, {300, 100}}},
          {{1, U, {100, 100}}, {2, U, {300, 100}}}},
         "zoom 2 at 150,100; pan 50,0; "},
        {"a second finger on a touch in progress ends it for the game",
         {{{1, D, {100, 100}}},
          {{2, D, {200, 100}}},
          {{1, M, {50, 100}}},
          {{1, U, {50, 100}}},
          {{2, U, {200, 100}}}},
         "down 100,100; zoom 1.5 at 150,100; pan -25,0; "},
        {"a first finger's down while the second is down",
         {{{2, D, {200, 100}}}, {{1, D, {100, 100}}}, {{1, M, {100, 200}}}},
         "zoom 1.41421 at 150,100; pan 0,50; "},
        {"an up before the second's down in the same step was a tap",
         {{{1, D, {10, 10}}, {1, U, {10, 10}}, {2, D, {50, 50}}}},
         "down 10,10; up 10,10; "},
        {"one finger left of a gesture moves nothing",
         {{{1, D, {100, 100}}, {2, D, {200, 100}}},
          {{2, U, {200, 100}}},
          {{1, M, {10, 10}}},
          {{1, U, {10, 10}}}},
         ""},
        {"after both are up the first finger is the game's again",
         {{{1, D, {100, 100}}, {2, D, {200, 100}}},
          {{1, U, {100, 100}}, {2, U, {200, 100}}},
          {{1, D, {7, 7}}}},
         "down 7,7; "},
        {"fingers at one point tell no zoom, only a pan",
         {{{1, D, {100, 100}}, {2, D, {100, 100}}}, {{2, M, {140, 130}}}},
         "pan 20,15; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEngine engine;
        Stage& stage = *engine.stage;
        stage.start(Layer::makeScene<Listener>("Screen"));
        for (const Frame& frame : c.frames) {
            for (const Event& e : frame) {
                if (e.finger == 1)
                    stage.queueTouch(e.phase, e.at);
                else
                    stage.queueSecondTouch(e.phase, e.at);
            }
            engine.run(1);
        }
        EXPECT_EQ(static_cast<Listener*>(stage.runningLayer())->heard, c.heard);
    }
}

TEST(TwoFingers, ZoomsPansAndKeysReachTheScreenInOrderButNotDuringAFade) {
    Views views;
    FakeEngine engine(&views);
    Stage& stage = *engine.stage;
    stage.start(Layer::makeScene<Listener>("Screen"));
    stage.queueZoom(2, {10, 20});
    stage.queueTouch(D, {1, 1});
    stage.queuePan({-5, 0});
    stage.queueZoomKey(ZoomKey::In);
    stage.queueTouch(U, {1, 1});
    stage.queueZoomKey(ZoomKey::Reset);
    engine.run(1);
    auto* first = static_cast<Listener*>(stage.runningLayer());
    EXPECT_EQ(first->heard, "zoom 2 at 10,20; down 1,1; pan -5,0; key; up 1,1; key 0; ");
    // Told once, at the end of the step, as the view stands then.
    ASSERT_EQ(views.told.size(), 1u);
    EXPECT_EQ(views.told[0], (ZoomView{2, {-5, 0}}));
    EXPECT_TRUE(stage.waitsForSecondFinger({100, 100}));
    EXPECT_FALSE(stage.waitsForSecondFinger({600, 100}));

    // A new screen's view is told too: it starts at 1.
    stage.changeScreen(Layer::makeScene<Listener>("Next"), 1.0f);
    EXPECT_FALSE(stage.waitsForSecondFinger({100, 100})) << "nothing waits during a fade";
    stage.queueZoom(3, {0, 0});
    stage.queuePan({1, 1});
    stage.queueZoomKey(ZoomKey::Out);
    engine.run(1);
    EXPECT_EQ(static_cast<Listener*>(stage.runningLayer())->heard, "");
    ASSERT_EQ(views.told.size(), 2u);
    EXPECT_EQ(views.told[1], ZoomView{});
}
