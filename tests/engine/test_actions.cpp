// Action timing: sequences hand on their left-over time, instant actions take
// none, repeats never drift, and a lone action of duration 0 completes on the
// step after it was added.
#include "engine/Action.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr Ticks kFrame = kTicksPerFrame;

// Steps an action n frames; returns the number of frames until done (or -1).
int framesUntilDone(Action& a, Node& n, int maxFrames) {
    a.start(&n);
    for (int f = 1; f <= maxFrames; ++f)
        if (a.step(kFrame) != Action::kRunning) return f;
    return -1;
}

} // namespace

TEST(Actions, MoveToInterpolatesAndLandsExactly) {
    Node n;
    n.setPosition(0, 0);
    auto move = MoveTo::create(1.0f, {60, 120});
    move->start(&n);
    for (int f = 0; f < 30; ++f)
        move->step(kFrame);
    EXPECT_FLOAT_EQ(n.x(), 30);
    EXPECT_FLOAT_EQ(n.y(), 60);
    for (int f = 0; f < 29; ++f)
        EXPECT_EQ(move->step(kFrame), Action::kRunning);
    EXPECT_EQ(move->step(kFrame), 0);
    EXPECT_EQ(n.position(), Point(60, 120));
}

TEST(Actions, SequenceLastsExactlyTheSumOfItsParts) {
    struct Case {
        const char* name;
        std::unique_ptr<Action> action;
        int frames;
    };
    Case cases[] = {
        {"delays", Sequence::create(Delay::create(0.5f), Delay::create(1.0f)), 90},
        {"instants take no time", Sequence::create(Hide::create(), Delay::create(0.5f), Show::create()), 30},
        // 0.1 s is 6 frames; leftovers never accumulate into an extra frame.
        {"tenths", Repeat::create(Delay::create(0.1f), 10), 60},
        {"move then jump", Sequence::create(MoveTo::create(3.0f, {1050, 511}), MoveTo::create(0, {522, 511})),
         180},
        {"lone zero duration", MoveTo::create(0, {1, 1}), 1},
        {"empty sequence", Sequence::create(), 1},
    };
    for (auto& c : cases) {
        Node n;
        EXPECT_EQ(framesUntilDone(*c.action, n, 1000), c.frames) << c.name;
    }
}

TEST(Actions, LeftOverTimePassesToTheNextAction) {
    // 7 ticks too many for the first move go straight into the second.
    Node n;
    auto seq = Sequence::create(MoveTo::create(1.0f, {100, 0}), MoveTo::create(1.0f, {200, 0}));
    seq->start(&n);
    EXPECT_EQ(seq->step(kTicksPerSecond + kTicksPerSecond / 10), Action::kRunning);
    EXPECT_NEAR(n.x(), 110, 1e-3);
}

TEST(Actions, RepeatForeverKeepsItsPeriodWithoutDrift) {
    // The home screen's gun pulse: 2 s down, 2 s up, for ever.
    Node n;
    n.setScale(1.0f);
    auto pulse = RepeatForever::create(
        Sequence::create(ScaleTo::create(2.0f, 0.96f, 1.0f), ScaleTo::create(2.0f, 1.0f, 1.0f)));
    pulse->start(&n);
    for (int cycle = 0; cycle < 50; ++cycle) {
        for (int f = 0; f < 120; ++f)
            ASSERT_EQ(pulse->step(kFrame), Action::kRunning);
        EXPECT_FLOAT_EQ(n.scaleX(), 0.96f) << "cycle " << cycle;
        for (int f = 0; f < 120; ++f)
            pulse->step(kFrame);
        EXPECT_FLOAT_EQ(n.scaleX(), 1.0f) << "cycle " << cycle;
    }
}

TEST(Actions, BlinkingDotFollowsItsCycle) {
    // The loading screen's first dot: hidden 0.5 s, shown 1.0 s, every 1.5 s.
    Node n;
    n.setVisible(false);
    auto blink = RepeatForever::create(
        Sequence::create(Delay::create(0.5f), Show::create(), Delay::create(1.0f), Hide::create()));
    blink->start(&n);
    for (int f = 1; f <= 270; ++f) {
        blink->step(kFrame);
        const int inCycle = f % 90; // frames into the current 1.5 s cycle
        EXPECT_EQ(n.isVisible(), inCycle >= 30) << "frame " << f;
    }
}

TEST(Actions, RepeatForeverOfAnInstantActionDoesNotLoop) {
    Node n;
    auto forever = RepeatForever::create(Show::create());
    forever->start(&n);
    EXPECT_EQ(forever->step(kFrame), Action::kRunning);
    EXPECT_TRUE(n.isVisible());
}

TEST(Actions, FadeOutOfZeroSecondsHidesAtOnce) {
    Node n;
    auto fade = FadeOut::create(0);
    fade->start(&n);
    EXPECT_EQ(fade->step(0), 0);
    EXPECT_EQ(n.opacity(), 0);
}

TEST(Actions, ScaleToZeroCollapsesTheBox) {
    Node n;
    n.setContentSize({40, 20});
    n.setPosition(100, 100);
    auto shrink = ScaleTo::create(0.5f, 0.0f, 0.0f);
    shrink->start(&n);
    for (int f = 0; f < 15; ++f)
        shrink->step(kFrame);
    EXPECT_FLOAT_EQ(n.box().size.width, 20);
    for (int f = 0; f < 15; ++f)
        shrink->step(kFrame);
    EXPECT_EQ(n.box().size, Size(0, 0));
    EXPECT_FALSE(n.box().contains({101, 100}));
}
