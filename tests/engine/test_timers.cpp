// Timers: a repeating timer's n-th call comes on the first frame at or after
// n x interval; one-shots with delay 0 fire on the next frame; timers added
// during frame n wait for frame n + 1; a callback may cancel or add timers.
#include "engine/Timers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// The two empty methods only supply distinct keys for one target. What a timer runs is the lambda
// passed beside the key.
struct Target : Node {
    void tick(float) {}
    void other(float) {}
};

struct Clock {
    Timers timers;
    std::uint64_t frame = 0;
    void run(int frames) {
        // The frame number goes up before the step begins, so a callback that reads it sees the
        // frame it is running in, and the first frame is 1.
        for (int i = 0; i < frames; ++i)
            timers.step(kTicksPerFrame, ++frame);
    }
};

} // namespace

TEST(Timers, RepeatingTimerKeepsItsPeriodWithoutDrift) {
    struct Case {
        float interval;
        int frames;
        int expectedCalls;
    };
    // At 60 frames a second 0.1 s is 6 frames: 5 frames give no call, 6 give one, and 606 give
    // 101. The long runs would come out a call short if a rounding error were added at each
    // period.
    const Case cases[] = {
        {0.1f, 6, 1}, {0.1f, 5, 0}, {0.1f, 606, 101}, {1.0f, 3600, 60}, {1.0f / 60, 10, 10}};
    for (const Case& c : cases) {
        Clock clock;
        Target t;
        int calls = 0;
        // The last argument is the frame in which the timer is added. Zero means before the first
        // frame, so frame 1 already counts.
        clock.timers.add(
            &t, TimerKey::of(&Target::tick), [&](float) { ++calls; }, secondsToTicks(c.interval), true, 0);
        clock.run(c.frames);
        EXPECT_EQ(calls, c.expectedCalls) << c.interval << " s over " << c.frames << " frames";
    }
}

TEST(Timers, CallsComeOnTheFrameOfTheirDeadline) {
    Clock clock;
    Target t;
    std::vector<std::uint64_t> frames;
    clock.timers.add(
        &t, TimerKey::of(&Target::tick), [&](float) { frames.push_back(clock.frame); }, secondsToTicks(0.1),
        true, 0);
    clock.run(30);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{6, 12, 18, 24, 30}));
}

TEST(Timers, OneShotWithZeroDelayFiresOnTheNextFrameOnce) {
    Clock clock;
    Target t;
    clock.run(3);
    int calls = 0;
    std::uint64_t firedIn = 0;
    // Added in frame 3 with no delay, the timer is due at once but has to wait for frame 4. Once
    // fired it must also leave the list, hence the size of zero at the end.
    clock.timers.add(
        &t, TimerKey::of(&Target::tick), [&](float) { ++calls, firedIn = clock.frame; }, 0, false,
        clock.frame);
    clock.run(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(firedIn, 4u);
    EXPECT_EQ(clock.timers.size(), 0u);
}

TEST(Timers, ACallbackCanCancelItselfAndStartAnother) {
    // The loading screen's hand-over: the repeating timer cancels itself and
    // starts a one-shot with delay 0, which fires on the following frame.
    Clock clock;
    Target t;
    int ticks = 0, handovers = 0;
    std::uint64_t handoverFrame = 0;
    clock.timers.add(
        &t, TimerKey::of(&Target::tick),
        [&](float) {
            // Ticks come on frames 6, 12 and 18. The third passes this line, so the hand-over is
            // added in frame 18 and fires in 19.
            if (++ticks < 3) return;
            // The timer is removed while its own callback is running, and the callback goes on to
            // use its captures below. Timers therefore has to keep a callback alive until it
            // returns.
            clock.timers.remove(&t, TimerKey::of(&Target::tick));
            clock.timers.add(
                &t, TimerKey::of(&Target::other), [&](float) { ++handovers, handoverFrame = clock.frame; }, 0,
                false, clock.frame);
        },
        secondsToTicks(0.1), true, 0);
    clock.run(60);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(handovers, 1);
    EXPECT_EQ(handoverFrame, 19u);
}

TEST(Timers, RemovingATargetStopsAllItsTimers) {
    Clock clock;
    Target a, b;
    int callsA = 0, callsB = 0;
    // An interval of zero on a repeating timer means a call each frame. After one frame both
    // timers of the first target have fired once, which makes 2, and after the removal only the
    // other target goes on, to 3.
    clock.timers.add(
        &a, TimerKey::of(&Target::tick), [&](float) { ++callsA; }, 0, true, 0);
    clock.timers.add(
        &a, TimerKey::of(&Target::other), [&](float) { ++callsA; }, 0, true, 0);
    clock.timers.add(
        &b, TimerKey::of(&Target::tick), [&](float) { ++callsB; }, 0, true, 0);
    clock.run(1);
    clock.timers.removeAllFrom(&a);
    clock.run(2);
    EXPECT_EQ(callsA, 2);
    EXPECT_EQ(callsB, 3);
}

TEST(Timers, SchedulingTheSameCallbackAgainReplacesIt) {
    Clock clock;
    Target t;
    int calls = 0;
    // Target and key are the same each time, so one timer is left: two frames give 2 calls, where
    // three separate timers would give 6.
    for (int i = 0; i < 3; ++i)
        clock.timers.add(
            &t, TimerKey::of(&Target::tick), [&](float) { ++calls; }, 0, true, 0);
    clock.run(2);
    EXPECT_EQ(calls, 2);
}

TEST(Timers, TheArgumentIsTheTimeSinceTheLastCall) {
    Clock clock;
    Target t;
    std::vector<float> args;
    // The interval goes in as ticks, but the callback gets seconds. In 60 frames it fires on
    // frames 30 and 60, each time with 0.5.
    clock.timers.add(
        &t, TimerKey::of(&Target::tick), [&](float dt) { args.push_back(dt); }, secondsToTicks(0.5), true, 0);
    clock.run(60);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_FLOAT_EQ(args[0], 0.5f);
    EXPECT_FLOAT_EQ(args[1], 0.5f);
}
