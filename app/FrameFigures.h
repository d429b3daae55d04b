// What the harness's figures and the benchmarks share with the bare programs
// they are measured against, so that each figure is worked out one way: the
// nearest-rank percentile of frame times, and the random numbers that lay out
// the sprite bench's field, the same in the game and in the bare loop.
// Header-only: the bare SDL programs link nothing of the game.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#endif

namespace figures {

// The smallest value that at least percent % of the values stay within;
// 0 for no values.
inline double nearestRank(std::vector<double> values, int percent) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t rank = (values.size() * static_cast<std::size_t>(percent) + 99) / 100;
    return values[std::max<std::size_t>(rank, 1) - 1];
}

// The page faults the process has taken so far, all its threads (a graphics
// driver's among them); 0 where the system does not count them.
inline long minorPageFaults() {
#if __has_include(<sys/resource.h>)
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) return usage.ru_minflt;
#endif
    return 0;
}

// A small linear congruential generator: the same numbers on every machine.
class SpriteRandom {
public:
    // A number from 0 to just below 1.
    float unit() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t state_ = 12345u;
};

// One sprite of the bench's field: from one point of the view to another
// and back again, each way taking `seconds`.
struct SpriteMove {
    float fromX, fromY, toX, toY, seconds;
};

// The field of `count` sprites over a view of width x height, drawn from
// SpriteRandom in one order: the game's bench, the bare loop and every peer
// lay out the same field.
inline std::vector<SpriteMove> spriteField(int count, float width, float height) {
    SpriteRandom random;
    std::vector<SpriteMove> field;
    field.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        SpriteMove m{};
        m.fromX = random.unit() * width;
        m.fromY = random.unit() * height;
        m.toX = random.unit() * width;
        m.toY = random.unit() * height;
        m.seconds = 1.0f + 2.0f * random.unit();
        field.push_back(m);
    }
    return field;
}

// How far along its way a sprite is `time` seconds in, from 0 at `from` to 1
// at `to`: there and back again, as MoveTo, MoveTo in a RepeatForever.
inline float thereAndBack(const SpriteMove& m, double time) {
    const double phase = std::fmod(time / m.seconds, 2.0);
    return static_cast<float>(phase < 1 ? phase : 2 - phase);
}

// The frames a sprite bench times, the game's and the bare loop's alike:
// after kWarmUpFrames, until both kFrames and kMinSeconds are reached, or
// until kMaxSeconds with at least kMinFrames, so that a huge N still ends in
// reasonable time.
class SpriteBenchRun {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kWarmUpFrames = 60;

    // The run's seconds count from its making, the warm-up included.
    SpriteBenchRun() { milliseconds_.reserve(kFrames); }
    // Frame number `frame` (from 0) ran from started to ended; true when the
    // run has measured enough.
    bool frameRan(int frame, Clock::time_point started, Clock::time_point ended) {
        if (frame < kWarmUpFrames) {
            faultsBefore_ = faultsAfter_ = minorPageFaults();
            return false;
        }
        faultsAfter_ = minorPageFaults();
        milliseconds_.push_back(std::chrono::duration<double, std::milli>(ended - started).count());
        const double seconds = std::chrono::duration<double>(ended - measuring_).count();
        const auto measured = static_cast<int>(milliseconds_.size());
        return (measured >= kFrames && seconds >= kMinSeconds) ||
               (measured >= kMinFrames && seconds >= kMaxSeconds);
    }
    std::size_t frames() const { return milliseconds_.size(); }
    double meanMs() const {
        return milliseconds_.empty() ? 0
                                     : std::accumulate(milliseconds_.begin(), milliseconds_.end(), 0.0) /
                                           static_cast<double>(milliseconds_.size());
    }
    double medianMs() const { return nearestRank(milliseconds_, 50); }
    double p99Ms() const { return nearestRank(milliseconds_, 99); }
    // The page faults a measured frame took, on average.
    double faultsPerFrame() const {
        return milliseconds_.empty() ? 0
                                     : static_cast<double>(faultsAfter_ - faultsBefore_) /
                                           static_cast<double>(milliseconds_.size());
    }
    double maxMs() const {
        return milliseconds_.empty() ? 0 : *std::max_element(milliseconds_.begin(), milliseconds_.end());
    }

private:
    static constexpr int kFrames = 300;
    static constexpr double kMinSeconds = 2.0;
    static constexpr double kMaxSeconds = 10.0;
    static constexpr int kMinFrames = 30;
    std::vector<double> milliseconds_;
    Clock::time_point measuring_ = Clock::now();
    long faultsBefore_ = 0; // at the end of the warm-up's last frame
    long faultsAfter_ = 0;
};

} // namespace figures
