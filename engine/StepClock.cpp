/*
 * Turns elapsed real time into whole steps through two separate remainders, one for running and
 * one for time away, each carried into its next call until restart drops both.
 */
#include "engine/StepClock.h"

#include "engine/Limits.h"

#include <algorithm>
#include <cmath>

namespace engine {

int StepClock::run(double seconds) {
    if (!(seconds > 0)) seconds = 0; // a clock that went back, or NaN
    owed_ = std::min(owed_ + seconds, kMostCatchUpSteps * kStepSeconds);
    // A 15 ms frame gives floor(17 / 16.67) = 1 step and leaves about -1.67 ms owed, which later
    // frames pay back.
    const int steps = std::clamp(static_cast<int>(std::floor((owed_ + kSlackSeconds) / kStepSeconds)), 0,
                                 kMostCatchUpSteps);
    owed_ -= steps * kStepSeconds;
    return steps;
}

std::int64_t StepClock::away(double seconds) {
    if (!(seconds > 0)) return 0;
    awayOwed_ = std::min(awayOwed_ + seconds, kLongestAwaySeconds);
    const double steps = std::floor(awayOwed_ / kStepSeconds);
    awayOwed_ = std::max(0.0, awayOwed_ - steps * kStepSeconds);
    return static_cast<std::int64_t>(steps);
}

void StepClock::restart() {
    owed_ = 0;
    awayOwed_ = 0;
}

} // namespace engine
