// The window's clock: displayed frames of real length in, whole 1/60 s
// steps out. Over a run the steps keep up with real time; a display's
// jitter never shows a step twice or skips one; a stall runs a bounded
// catch-up; time away counts whole steps and runs none.
#include "engine/Limits.h"
#include "engine/StepClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Display {
    const char* name;
    std::vector<double> gaps; // seconds between displayed frames, repeated
    int frames;               // how many frames are shown
    std::vector<int> allowed; // the step counts a frame may have
    int steps;                // the steps of the whole run
};

void PrintTo(const Display& d, std::ostream* os) { *os << d.name; }

class StepClockDisplays : public ::testing::TestWithParam<Display> {};

} // namespace

TEST_P(StepClockDisplays, StepsKeepUpWithRealTimeAndEachFrameRunsWhatItMay) {
    const Display& d = GetParam();
    StepClock clock;
    int total = 0;
    for (int i = 0; i < d.frames; ++i) {
        const int steps = clock.run(d.gaps[static_cast<std::size_t>(i) % d.gaps.size()]);
        EXPECT_NE(std::find(d.allowed.begin(), d.allowed.end(), steps), d.allowed.end())
            << "frame " << i << " ran " << steps << " steps";
        total += steps;
    }
    EXPECT_EQ(total, d.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, StepClockDisplays,
    ::testing::Values(
        Display{"Exact60Hz", {1.0 / 60}, 600, {1}, 600},
        // Early and late by a millisecond and a half, about the beat.
        Display{"Jittery60Hz", {1.0 / 60 - 0.0015, 1.0 / 60 + 0.0015}, 600, {1}, 600},
        // Every other frame shows a new step.
        Display{"Display120Hz", {1.0 / 120}, 600, {0, 1}, 300},
        Display{"Display144Hz", {1.0 / 144}, 1440, {0, 1}, 600},
        // Two steps a frame.
        Display{"Display30Hz", {1.0 / 30}, 300, {2}, 600},
        // A display a little slower than the step: a double step now and then.
        Display{"Display59_94Hz", {1.001 / 60}, 6000, {1, 2}, 6006},
        // A one-second stall is caught up by a quarter of a second.
        Display{"Stall", {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0}, 8, {1, kMostCatchUpSteps}, 6 + 2 * 15}),
    [](const ::testing::TestParamInfo<Display>& info) { return std::string(info.param.name); });

TEST(StepClock, TimeThatGoesBackOrIsNotANumberRunsNothing) {
    StepClock clock;
    EXPECT_EQ(clock.run(-1), 0);
    EXPECT_EQ(clock.run(std::nan("")), 0);
    EXPECT_EQ(clock.run(1.0 / 60), 1);
    EXPECT_EQ(clock.away(-5), 0);
    EXPECT_EQ(clock.away(std::nan("")), 0);
}

TEST(StepClock, TimeAwayCountsItsWholeStepsAndRestartLetsGoOfTheRest) {
    StepClock clock;
    // Ten seconds away in a hundred waits of 0.1 s: 600 steps, none lost to
    // the parts of a step each wait ends in.
    std::int64_t away = 0;
    for (int i = 0; i < 100; ++i)
        away += clock.away(0.1);
    EXPECT_EQ(away, 600);
    EXPECT_EQ(clock.away(0.01), 0);
    clock.restart();
    EXPECT_EQ(clock.away(0.01), 0) << "the part of a step before the restart was let go";
    // A day away is not capped as a stall is.
    EXPECT_EQ(clock.away(86400), 86400 * 60);
    // Back, what was owed of running time is let go as well: a frame that
    // comes half a step after the restart runs none.
    clock.run(0.5 / 60);
    clock.restart();
    EXPECT_EQ(clock.run(0.6 / 60), 0);
}
