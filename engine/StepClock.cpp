#include "engine/StepClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

int StepClock::run(double seconds) {
    if (!(seconds > 0)) seconds = 0; // a clock that went back, or NaN
    owed_ = std::min(owed_ + seconds, kMostSteps * kStepSeconds);
    const int steps =
        std::clamp(static_cast<int>(std::floor((owed_ + kSlackSeconds) / kStepSeconds)), 0, kMostSteps);
    owed_ -= steps * kStepSeconds;
    return steps;
}

std::int64_t StepClock::away(double seconds) {
    if (!(seconds > 0)) return 0;
    // Away for more than a year is counted as a year.
    awayOwed_ = std::min(awayOwed_ + seconds, 365.0 * 86400.0);
    const double steps = std::floor(awayOwed_ / kStepSeconds);
    awayOwed_ = std::max(0.0, awayOwed_ - steps * kStepSeconds);
    return static_cast<std::int64_t>(steps);
}

void StepClock::restart() {
    owed_ = 0;
    awayOwed_ = 0;
}

} // namespace engine
