// The stage's frame: fades that ignore touches and release the old
// screen, engine pause, the zero step after a restart of the frame loop, and
// drawing order.
#include "tests/engine/FakePlatform.h"

#include "engine/Action.h"
#include "engine/ButtonMenu.h"
#include "engine/Layer.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

using namespace engine;
using enginetest::FakeEngine;

namespace {

struct Events : Observer {
    std::vector<std::string> touches;
    std::vector<std::string> screens;
    // The reason for ignoring a touch comes before whether it was claimed, so a touch dropped
    // during a fade is noted as "fade".
    void touch(TouchPhase, Point, bool claimed, std::string_view ignored) override {
        touches.push_back(!ignored.empty() ? std::string(ignored) : claimed ? "claimed" : "unclaimed");
    }
    // Stores a copy, since a string_view does not own its text.
    void screenBuilt(std::string_view name) override { screens.emplace_back(name); }
};

// A screen that counts its timer calls and touches, and tells when it dies.
struct Probe : Layer {
    // Shared by all probes, so the tests can count screens that they no longer hold a pointer to.
    // It falls back to 0 only when each engine is destroyed with its screens.
    static inline int alive = 0;
    int ticks = 0;
    int touchesDown = 0;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    // The base build has to succeed before touches and the timer are set up. At 60 frames a
    // second, 0.1 seconds means one tick every 6 frames; the frame counts in the tests rest on
    // that.
    bool build() override {
        if (!Layer::build()) return false;
        listenToTouches(true);
        startTimer(&Probe::tick, 0.1f);
        return true;
    }
    void tick(float) { ++ticks; }
    // Returning true claims the touch, which is what Events records as "claimed".
    bool touchDown(Touch*) override {
        ++touchesDown;
        return true;
    }
    // The cast is unchecked, so this may be used only while the running screen is a Probe.
    static Probe* of(Stage& d) { return static_cast<Probe*>(d.runningLayer()); }
};

} // namespace

TEST(Stage, FadeIgnoresTouchesKeepsBothScreensRunningAndReleasesTheOldOne) {
    Events events;
    FakeEngine engine(&events);
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Probe>("Old"));
    engine.run(6);
    // A plain pointer that dies with the old screen. It is last read in frame 12, long before the
    // fade ends.
    Probe* old = Probe::of(d);
    EXPECT_EQ(old->ticks, 1);

    d.changeScreen(Layer::makeScene<Probe>("New"), 1.0f); // begun in frame 6
    // The new screen is the running one as soon as the change is asked for, without waiting for a
    // frame.
    Probe* fresh = Probe::of(d);
    EXPECT_EQ(Probe::alive, 2);
    EXPECT_TRUE(d.isFading());
    engine.run(6); // frame 12
    // The old probe ticked in frames 6 and 12. The new one, built after frame 6, has had only its
    // first 6 frames.
    EXPECT_EQ(old->ticks, 2) << "the outgoing screen runs on during the fade";
    EXPECT_EQ(fresh->ticks, 1) << "the incoming screen runs from its build";

    // Frame 66 (= 6 + 60) ends the fade; a touch delivered in it is ignored.
    engine.run(53);
    // 65 frames have run by now. Both touches wait in the queue until frame 66, so they meet the
    // fade in the very frame that finishes it.
    d.queueTouch(TouchPhase::Down, {5, 5});
    d.queueTouch(TouchPhase::Up, {5, 5});
    engine.run(1);
    EXPECT_FALSE(d.isFading());
    EXPECT_EQ(Probe::alive, 1) << "the old screen is released when the fade ends";
    EXPECT_EQ(fresh->touchesDown, 0);
    d.queueTouch(TouchPhase::Down, {5, 5});
    engine.run(1);
    EXPECT_EQ(fresh->touchesDown, 1);
    EXPECT_EQ(events.touches, (std::vector<std::string>{"fade", "fade", "claimed"}));
    EXPECT_EQ(events.screens, (std::vector<std::string>{"Old", "New"}));
}

TEST(Stage, PauseStopsTimersActionsAndFadesButNotTouchesOrMenus) {
    FakeEngine engine;
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Probe>("Screen"));
    Probe* probe = Probe::of(d);
    Node* mover = probe->addChild(Node::create());
    mover->runAction(MoveTo::create(1.0f, {60, 0}));
    int pressed = 0;
    auto* menu =
        probe->addChild(ButtonMenu::create(ImageButton::create("b.png", "b.png", [&] { ++pressed; })), 15);
    menu->children()[0]->setPosition(100, 100);
    // Half a second: five timer ticks, and the mover at 30 of its 60. These are the values that
    // must stand still through the 600 paused frames.
    engine.run(30);
    d.pause();
    engine.run(600);
    EXPECT_EQ(probe->ticks, 5);
    EXPECT_FLOAT_EQ(mover->x(), 30);

    // The placeholder button is 64 x 64 around (100, 100).
    d.queueTouch(TouchPhase::Down, {100, 100});
    // Down and up are delivered in separate frames, so the menu has to remember the pressed button
    // across a frame while paused.
    engine.run(1);
    d.queueTouch(TouchPhase::Up, {100, 100});
    engine.run(1);
    EXPECT_EQ(pressed, 1) << "menus work while the engine is paused";
    EXPECT_EQ(probe->touchesDown, 0) << "the menu swallowed the touch";

    d.resume();
    engine.run(30);
    // Five more ticks for 30 more frames. Counting the ten paused seconds would have added 100.
    EXPECT_EQ(probe->ticks, 10) << "nothing fires to catch up after a pause";
    EXPECT_FLOAT_EQ(mover->x(), 60);
}

TEST(Stage, FirstFrameAfterARestartOfTheLoopHasAZeroStep) {
    FakeEngine engine;
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Probe>("Screen"));
    engine.run(5);
    d.stopFrameLoop();
    engine.run(100); // no frame runs while the loop is stopped
    // The five frames come just short of the sixth, in which the timer would tick.
    EXPECT_EQ(d.frameCount(), 5u);
    d.startFrameLoop();
    engine.run(1);
    // This is the sixth frame, but its step is zero, so the timer still stands at five frames'
    // worth. The next frame brings the full sixth step and the tick.
    EXPECT_EQ(Probe::of(d)->ticks, 0) << "the time away does not count";
    engine.run(1);
    EXPECT_EQ(Probe::of(d)->ticks, 1);
}

TEST(Stage, ActionsAddedInAFrameAreFirstSteppedInTheNext) {
    FakeEngine engine;
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Probe>("Screen"));
    Node* n = Probe::of(d)->addChild(Node::create());
    // With a duration of 0 the action is finished by its first step, yet the node must not move
    // inside runAction itself.
    n->runAction(MoveTo::create(0, {7, 7}));
    EXPECT_EQ(n->position(), Point(0, 0));
    engine.run(1);
    EXPECT_EQ(n->position(), Point(7, 7));
}

TEST(Stage, MenusAtScaleZeroOrHiddenDoNotRespond) {
    struct Case {
        const char* name;
        bool hideParent;
        float scale;
        int expected;
    };
    const Case cases[] = {
        {"shown", false, 1, 1}, {"scaled to zero", false, 0, 0}, {"parent hidden", true, 1, 0}};
    for (const Case& c : cases) {
        FakeEngine engine;
        Stage& d = *engine.stage;
        d.start(Layer::makeScene<Probe>("Screen"));
        int pressed = 0;
        // The parent sits between the screen and the menu, so one case can hide it while the menu
        // itself stays visible.
        Node* holder = Probe::of(d)->addChild(Node::create(), 15);
        auto* menu =
            holder->addChild(ButtonMenu::create(ImageButton::create("b.png", "b.png", [&] { ++pressed; })));
        menu->children()[0]->setPosition(100, 100);
        menu->setScale(c.scale);
        holder->setVisible(!c.hideParent);
        // Both touches go into one frame, which is enough for a complete press as they are handled
        // in the order queued.
        d.queueTouch(TouchPhase::Down, {100, 100});
        d.queueTouch(TouchPhase::Up, {100, 100});
        engine.run(1);
        EXPECT_EQ(pressed, c.expected) << c.name;
        // The touch must land in one place or the other: a menu that does not respond lets it
        // through to the screen behind, and a pressed one keeps it.
        EXPECT_EQ(Probe::of(d)->touchesDown, 1 - c.expected) << c.name;
    }
}

TEST(DrawList, ConsecutiveQuadsOfOneTextureAndBlendShareABatch) {
    enginetest::FakeTexture a, b;
    DrawList list;
    list.setViewHeight(768);
    const Transform id;
    for (int i = 0; i < 5; ++i)
        list.addQuad(&a, BlendMode::Blend, id, 10, 10, 0, 0, 1, 1, Color::WHITE, 255);
    list.addQuad(&b, BlendMode::Blend, id, 10, 10, 0, 0, 1, 1, Color::WHITE, 255);
    list.addQuad(&b, BlendMode::Add, id, 10, 10, 0, 0, 1, 1, Color::WHITE, 255);
    // Returns to the first texture but may not join the first batch, since that would draw it
    // under the quads added in between. That makes four batches: a, b, b with Add, and a again.
    list.addQuad(&a, BlendMode::Blend, id, 10, 10, 0, 0, 1, 1, Color::WHITE, 255);
    ASSERT_EQ(list.batches().size(), 4u);
    // Two triangles, so 6 indices, for each of the 5 quads.
    EXPECT_EQ(list.batches()[0].indexCount, 30);
    // Node space is y up; the device's is y down.
    EXPECT_FLOAT_EQ(list.vertices()[0].y, 768);
    // The opposite corner is at height 10 in node space, and 768 - 10 = 758.
    EXPECT_FLOAT_EQ(list.vertices()[2].y, 758);
}

TEST(Stage, DrawsByZOrderThenOrderAddedAndSkipsHiddenAndCollapsedNodes) {
    FakeEngine engine;
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Probe>("Screen"));
    Layer* layer = d.runningLayer();
    std::string order;
    struct Drawn : Node {
        std::string* out;
        char id;
        Drawn(std::string* o, char c) : out(o), id(c) {}
        // Nothing is drawn; the order in which the letters are appended is the order of the draw
        // calls.
        void draw(DrawList&, const Transform&, float) override { *out += id; }
    };
    // The z values are added out of order on purpose, so the order of adding alone would give
    // "abcdef". Sorting puts f at -1 first, then b at 0, then a and c at 10 in the order they were
    // added, while d and e drop out.
    layer->addChild(std::make_unique<Drawn>(&order, 'a'), 10);
    layer->addChild(std::make_unique<Drawn>(&order, 'b'), 0);
    layer->addChild(std::make_unique<Drawn>(&order, 'c'), 10);
    layer->addChild(std::make_unique<Drawn>(&order, 'd'), 0)->setVisible(false);
    layer->addChild(std::make_unique<Drawn>(&order, 'e'), 0)->setScale(0);
    layer->addChild(std::make_unique<Drawn>(&order, 'f'), -1);
    d.buildDrawList();
    EXPECT_EQ(order, "fbac");
}

namespace {
// A screen that, once it is fading out, asks for another change from its
// own timer, the way a second level end would.
struct Leaver : Layer {
    bool build() override {
        if (!Layer::build()) return false;
        // Half a second is 30 frames, the middle of the one-second fade the test starts.
        startOneShot(&Leaver::leave, 0.5f);
        return true;
    }
    void leave(float) {
        // The second screen is the running one at this point, so it becomes the outgoing screen
        // and this one is dropped while its own timer method is still on the stack. Freeing it at
        // once would make the next call touch a dead object.
        engine::stage()->changeScreen(Layer::makeScene<Probe>("Third"), 1.0f);
        // Still alive here: the screen it dropped goes at the end of the frame.
        setName("left");
    }
};
} // namespace

TEST(Stage, AFadingScreenMayStartAnotherChangeFromItsOwnTimer) {
    Events events;
    FakeEngine engine(&events);
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Leaver>("First"));
    d.changeScreen(Layer::makeScene<Probe>("Second"), 1.0f);
    engine.run(31); // the first screen's timer fires while it fades out
    // The timer fired in frame 30, so the change had already taken place when the frames stopped.
    EXPECT_EQ(d.runningScene()->screenName(), "Third");
    EXPECT_TRUE(d.isFading());
    // The first screen is a Leaver and is not counted here; the two are the second and third
    // screens.
    EXPECT_EQ(Probe::alive, 2) << "the second screen fades out; the first is gone";
    // The new fade began around frame 30 and lasts 60 frames, so running to frame 91 takes it past
    // its end.
    engine.run(60);
    EXPECT_FALSE(d.isFading());
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(events.screens, (std::vector<std::string>{"First", "Second", "Third"}));
}

// The harness tells screens apart by their serial: a screen made in the
// memory its predecessor freed has the same address, and once the
// optimised build's allocator did exactly that the autoplay took the next
// line-up for the last one and left its popup out of the trace.
TEST(Stage, AScreenMadeWhereTheLastOneWasHasASerialOfItsOwn) {
    FakeEngine engine;
    alignas(Scene) unsigned char storage[sizeof(Scene)];
    auto* first = new (storage) Scene();
    const std::uint64_t firstSerial = first->serial();
    first->~Scene();
    auto* second = new (storage) Scene();
    EXPECT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    EXPECT_NE(second->serial(), firstSerial);
    EXPECT_NE(second->serial(), 0u); // 0 stands for "no scene" in the harness
    second->~Scene();
}
