// Game time is counted in whole ticks, never summed as floats, so that a
// headless run is exact: one frame of the fixed 1/60 s step is 1000 ticks.
#pragma once

#include "engine/Limits.h"

#include <cmath>
#include <cstdint>

namespace engine {

using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 60000;
inline constexpr Ticks kTicksPerFrame = kTicksPerSecond / 60;

inline Ticks secondsToTicks(double seconds) {
    if (!(seconds > 0)) return 0; // also NaN
    if (seconds > kMostSecondsInTicks) seconds = kMostSecondsInTicks;
    return static_cast<Ticks>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}
inline constexpr double ticksToSeconds(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

} // namespace engine
