// What the harness's figures and the benchmarks share with the bare programs
// they are measured against, so that each figure is worked out one way: the
// nearest-rank percentile of frame times, and the random numbers that lay out
// the sprite bench's field, the same in the game and in the bare loop.
// Header-only: the bare SDL programs link nothing of the game.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace figures {

// The smallest value that at least percent % of the values stay within;
// 0 for no values.
inline double nearestRank(std::vector<double> values, int percent) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t rank = (values.size() * static_cast<std::size_t>(percent) + 99) / 100;
    return values[std::max<std::size_t>(rank, 1) - 1];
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

} // namespace figures
